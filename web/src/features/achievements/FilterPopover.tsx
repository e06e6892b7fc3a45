import * as Checkbox from "@radix-ui/react-checkbox";
import * as Popover from "@radix-ui/react-popover";
import { Check, Funnel } from "lucide-react";
import type { FilterKey } from "./shownEntries";

interface FilterPopoverProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  filters: ReadonlySet<FilterKey>;
  onToggle: (key: FilterKey, shown: boolean) => void;
}

interface Choice {
  key: FilterKey;
  label: string;
  colour: string;
}

// The catalogue's kept spellings "Legandary" and "Commun", as the cards show them.
const rarityChoices: readonly Choice[] = [
  { key: 3, label: "Legandary", colour: "#f5d36e" },
  { key: 2, label: "Rare", colour: "#c550ff" },
  { key: 1, label: "Commun", colour: "#e4e4e7" },
];

const completionChoices: readonly Choice[] = [
  { key: 4, label: "Completed", colour: "#dcfce7" },
  { key: 5, label: "Locked", colour: "#fee2e2" },
];

// Asks for centred under the button, then 155 px to the right: from the button's start that is half
// the button (17 px icon + 2 × 10 px padding) less half the popover (200 px), plus 155 px. In the
// 700 px home window that would run past the edge, so the collision padding stops it 8 px inside
// the window's right side (about 100 px right of centred): the popover hugs the window's edge.
const shiftFromButtonStart = (17 + 2 * 10) / 2 - 200 / 2 + 155;

export function FilterPopover({ open, onOpenChange, filters, onToggle }: FilterPopoverProps) {
  const choiceList = (choices: readonly Choice[]) => (
    <ul className="filters__choices">
      {choices.map(({ key, label, colour }) => (
        <li key={key} className="filters__choice">
          <Checkbox.Root
            id={`filter-${key}`}
            className="checkbox"
            checked={filters.has(key)}
            onCheckedChange={(checked) => onToggle(key, checked === true)}
          >
            <Checkbox.Indicator className="checkbox__indicator">
              <Check size={12} color="black" />
            </Checkbox.Indicator>
          </Checkbox.Root>
          <label htmlFor={`filter-${key}`} style={{ color: colour }}>
            {label}
          </label>
        </li>
      ))}
    </ul>
  );

  return (
    <Popover.Root open={open} onOpenChange={onOpenChange}>
      <Popover.Trigger className="filter-button" aria-label="Filters">
        <Funnel size={17} color="black" />
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className="filters"
          aria-label="Filters"
          side="bottom"
          align="start"
          sideOffset={4}
          alignOffset={shiftFromButtonStart}
          collisionPadding={8}
        >
          <p>Filters</p>
          <ul className="filters__groups">
            <li>
              <span className="filters__group-name">Rarity :</span>
              {choiceList(rarityChoices)}
            </li>
            <li>
              <span className="filters__group-name">Completion :</span>
              {choiceList(completionChoices)}
            </li>
          </ul>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
