import { Lock } from "lucide-react";
import { tierClass, type Tier } from "../../components/tier";
import { messages } from "../../messages";
import { images } from "../../paths";
import { rarityNames } from "../../achievementCatalogue";
import type { ShownEntry } from "./shownEntries";

const rarityTier: Record<ShownEntry["rarity"], Tier> = { 3: "gold", 2: "purple", 1: "plain" };

/** One achievement; `share` is how many players have it (0 to 1), when the server said. */
export function AchievementCard({ entry, share }: { entry: ShownEntry; share?: number }) {
  const classes = [
    "achievement-card",
    tierClass(rarityTier[entry.rarity]),
    entry.done ? "achievement-card--done" : "achievement-card--locked",
    "selectDisable",
  ].join(" ");
  return (
    // A group, so that WebKitGTK's accessibility tree keeps the card's texts: it drops the text of
    // spans that are flex items of plain divs.
    <div className="achievement" role="group" data-testid={`achievement-${entry.id}`}>
      {!entry.done && (
        <Lock className="achievement__lock" size={18} color="black" aria-label="Locked" />
      )}
      <div className={classes}>
        <div className="achievement-card__main">
          <img
            className="achievement-card__image"
            src={images.achievement(entry.img)}
            width={56}
            height={56}
            alt="alt"
            draggable={false}
          />
          <div className="achievement-card__text">
            <span className="achievement-card__title">{entry.title}</span>
            <span className="achievement-card__description">{entry.description}</span>
          </div>
        </div>
        <div className="achievement-card__end">
          {share !== undefined && (
            <span className="achievement-card__share">{messages.standing.share(share)}</span>
          )}
          <b className={`achievement-card__rarity achievement-card__rarity--${entry.rarity}`}>
            {rarityNames[entry.rarity]}
          </b>
        </div>
      </div>
    </div>
  );
}
