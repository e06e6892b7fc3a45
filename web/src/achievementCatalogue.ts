import { achievementIds, type AchievementId } from "./achievementIds";

export type Rarity = 1 | 2 | 3;

export interface Achievement {
  img: string;
  title: string;
  description: string;
  rarity: Rarity;
}

// What the pages show of each achievement, by id: exactly the ids of the achievement table.
const entries: Readonly<Record<AchievementId, Achievement>> = {
  1: {
    img: "1.png",
    title: "Play for the first time",
    description: "Click the play button to get started !",
    rarity: 1,
  },
  2: {
    img: "2.png",
    title: "Hehe ! ",
    description: "kill 30 troll faces in a single game",
    rarity: 2,
  },
  3: {
    img: "3.png",
    title: "Health Keeper",
    description: "kill 10 monsters in a single game",
    rarity: 3,
  },
  4: {
    img: "4.png",
    title: "Radarod aru Zevaz",
    description: "kill 10 angry troll faces in a single match",
    rarity: 3,
  },
  5: { img: "5.png", title: "Score keeper 1", description: "Reach 300 Points", rarity: 1 },
  6: { img: "5.png", title: "Score keeper 2", description: "Reach 600 Points.", rarity: 2 },
  7: { img: "5.png", title: "Score keeper 3", description: "Reach 800 points.", rarity: 3 },
};

/** The achievements the game can award; an achievement's id is its 1-based position. */
export const achievements: readonly Achievement[] = achievementIds.map((id) => entries[id]);

// The play page's copy keeps the older wording of two descriptions; its toast shows only the image,
// title and rarity, which both copies share.
const playPageDescriptions: Readonly<Partial<Record<AchievementId, string>>> = {
  2: "kill 20 troll faces in a single game",
  3: "kill 5 monsters in a single game",
};

export const playPageAchievements: readonly Achievement[] = achievementIds.map((id) => ({
  ...entries[id],
  description: playPageDescriptions[id] ?? entries[id].description,
}));

// "Legandary" and "Commun" are the catalogue's kept spellings, shown as they are.
export const rarityNames: Readonly<Record<Rarity, string>> = {
  3: "Legandary",
  2: "Rare",
  1: "Commun",
};

/** The catalogue as the ES module served to pages that import it (`export const achievements`). */
export function catalogueModule(entries: readonly Achievement[]): string {
  return `export const achievements = ${JSON.stringify(entries, null, 2)};\n`;
}
