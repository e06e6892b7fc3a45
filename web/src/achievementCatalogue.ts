export type Rarity = 1 | 2 | 3;

export interface Achievement {
  img: string;
  title: string;
  description: string;
  rarity: Rarity;
}

/** The achievements the game can award; an achievement's id is its 1-based position. */
export const achievements: readonly Achievement[] = [
  {
    img: "1.png",
    title: "Play for the first time",
    description: "Click the play button to get started !",
    rarity: 1,
  },
  {
    img: "2.png",
    title: "Hehe ! ",
    description: "kill 30 troll faces in a single game",
    rarity: 2,
  },
  {
    img: "3.png",
    title: "Health Keeper",
    description: "kill 10 monsters in a single game",
    rarity: 3,
  },
  {
    img: "4.png",
    title: "Radarod aru Zevaz",
    description: "kill 10 angry troll faces in a single match",
    rarity: 3,
  },
  { img: "5.png", title: "Score keeper 1", description: "Reach 300 Points", rarity: 1 },
  { img: "5.png", title: "Score keeper 2", description: "Reach 600 Points.", rarity: 2 },
  { img: "5.png", title: "Score keeper 3", description: "Reach 800 points.", rarity: 3 },
];

// The play page's copy keeps the older wording of two descriptions; its toast shows only the image,
// title and rarity, which both copies share.
const playPageDescriptions: Readonly<Record<number, string>> = {
  2: "kill 20 troll faces in a single game",
  3: "kill 5 monsters in a single game",
};

export const playPageAchievements: readonly Achievement[] = achievements.map((entry, index) => ({
  ...entry,
  description: playPageDescriptions[index + 1] ?? entry.description,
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
