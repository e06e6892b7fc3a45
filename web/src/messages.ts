// Every message the app pages show a player, in one place so they can be reviewed and translated
// together. Screens never write a message of their own.

/** "30 seconds", "1 minute", "5 minutes": a wait read from the server's Retry-After. */
function wait(seconds: number): string {
  if (seconds < 60) return seconds === 1 ? "1 second" : `${seconds} seconds`;
  const minutes = Math.ceil(seconds / 60);
  return minutes === 1 ? "1 minute" : `${minutes} minutes`;
}

/** A countdown's time left, to the minute: "2 d 5 h", "3 h 20 min", "7 min". */
function timeLeft(ms: number): string {
  const minutes = Math.max(0, Math.ceil(ms / 60_000));
  const days = Math.floor(minutes / 1440);
  const hours = Math.floor((minutes % 1440) / 60);
  if (days > 0) return `${days} d ${hours} h`;
  if (hours > 0) return `${hours} h ${minutes % 60} min`;
  return `${minutes} min`;
}

export const messages = {
  login: {
    refused: "Username/password incorrect",
  },
  signup: {
    incorrectEmail: "Incorrect email",
    shortUsername: "Username must be at least 4 characters long.",
    shortPassword: "Password must be at least 8 characters long.",
    passwordWithoutLetters: "Password should contain letters a-z A-Z",
    passwordWithoutDigits: "Password should contain numbers.",
    passwordsDiffer: "Passwords do not match",
    userExists: "User exists",
    emptyAnswer: "Server error",
    refusedWithoutReason: (status: number) =>
      `The server did not accept the sign-up (error ${status}).`,
  },
  account: {
    heading: "Account",
    changePassword: "Change password",
    currentPassword: "Current password",
    newPassword: "New password",
    confirmPassword: "Confirm new password",
    passwordChanged: "Password changed. Your other sessions have ended.",
    wrongCurrentPassword: "The current password is incorrect.",
    sessions: "Sessions :",
    thisSession: "this session",
    endSession: "End",
    endOtherSessions: "End all other sessions",
    otherSessionsEnded: "Every other session has ended.",
    sessionLine: (client: string, lastSeen: string) => `${client}, last used ${lastSeen}`,
    unknownTime: "a while ago",
    download: "Download my data",
    deleteAccount: "Delete account",
    deleteWarning:
      "Deleting your account removes your scores, runs, recordings and achievements for good and ends every session. Your name stays reserved for 30 days. Enter your password to confirm.",
    confirmDelete: "Delete my account",
    wrongPassword: "The password is incorrect.",
    refusedWithoutReason: (status: number) => `The server refused (error ${status}).`,
  },
  reset: {
    heading: "Reset",
    explanation:
      "Enter your user name: a link to choose a new password is mailed to the account's address.",
    send: "Send",
    sent: "If this account has an e-mail address, a link is on its way. It works once, within 30 minutes.",
    unavailable:
      "Reset by mail is not available on this server. Ask its operator for a reset link.",
    newPassword: "New password",
    confirmPassword: "Confirm password",
    setPassword: "Set password",
    done: "Your password is set and every session has ended. Log in with it.",
    noToken: "This page needs the link from the reset mail.",
  },
  server: {
    unreachable: "Cannot reach the server. Please try again.",
    busy: (retryAfterSeconds?: number) =>
      retryAfterSeconds === undefined
        ? "The server is busy. Try again in a moment."
        : `The server is busy. Try again in ${wait(retryAfterSeconds)}.`,
    throttled: (retryAfterSeconds?: number) =>
      retryAfterSeconds === undefined
        ? "Too many attempts. Wait a little and try again."
        : `Too many attempts. Try again in ${wait(retryAfterSeconds)}.`,
    awayLine: "The server cannot be reached right now. Trying again…",
  },
  standing: {
    /** "12.4 % of players" on an achievement card. */
    share: (share: number) => `${(share * 100).toFixed(1)} % of players`,
    yourPlace: "Your place",
    watch: "Watch",
    gamesPlayed: "Games played :",
    verifiedBest: "Verified best :",
    verifiedBestOn: (score: number, date: string) => `${score} pt on ${date}`,
    noVerifiedBest: "none yet",
    rank: "Rank :",
    rankOf: (rank: number) => `${rank}#`,
    notRanked: "not ranked yet",
  },
  boards: {
    /** The switch above the leaderboard's rows. */
    choose: "Board",
    allTime: "All time",
    thisWeek: "This week",
    following: "Following",
    /** How long this week's board has left, e.g. "Ends in 2 d 5 h". */
    endsIn: (ms: number) => `Ends in ${timeLeft(ms)}`,
    follow: "Follow",
    unfollow: "Unfollow",
    /** Whom the player follows, the first ten by name (one may follow 500). */
    youFollow: (names: string[]) =>
      names.length <= 10
        ? `You follow ${names.join(", ")}`
        : `You follow ${names.slice(0, 10).join(", ")} and ${names.length - 10} more`,
    failed: "Could not load this board.",
  },
  play: {
    unranked: "Unranked game",
    /** Without a ticket: the backend could not be reached or refused one. */
    noTicket: "This game will not be ranked",
    /** The backend refused a ticket because the player started too many games in a short while. */
    tooManyGames: "Too many games were started just now: this game will not be ranked",
  },
  review: {
    /** The toast after a game whose run the backend holds for review. */
    headline: "Under review",
    heldScore: (score: number) =>
      `Your score of ${score} pt is held for review and is not on the leaderboard for now.`,
    /** The profile's list of held runs. */
    label: "Under review :",
    more: (count: number) => `and ${count} more`,
  },
  moderation: {
    /** The profile's list of runs a moderator rejected or removed. */
    decidedLabel: "Not counted :",
    decided: (run: string, state: "rejected" | "removed", reason: string) =>
      `${run}, ${state === "rejected" ? "rejected after review" : "removed"}${reason === "" ? "" : `: ${reason}`}`,
    hiddenLabel: "Leaderboards :",
    hidden: (reason: string) =>
      `hidden from the leaderboards by a moderator${reason === "" ? "" : ` (${reason})`}`,
  },
  outbox: {
    /** On home while the last game's score waits in the host's outbox. */
    scoreWaiting: "Your last score is kept and will be sent when the connection is back.",
  },
  toast: {
    achievementUnlocked: "Achievement unlocked !",
  },
  empty: {
    board: "Nobody is on the board yet. Play a game to be the first.",
    week: "No ranked games yet this week",
    following: "Follow players from the board to see them here",
    achievements: "No achievements earned yet. Play a game to earn your first.",
    games: "No games played yet. Press Play to start your first.",
  },
  loading: {
    inProgress: "Loading…",
    leaderboardFailed: "Could not load the leaderboard.",
    achievementsFailed: "Could not load your achievements.",
    retry: "Try again",
  },
} as const;
