import { useEffect, useState } from "react";
import { getProfile } from "../../api/backend";
import { readProfile, type DecidedRun, type HeldRun, type Profile } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { EmptyLine } from "../../components/EmptyLine";
import { Loading } from "../../components/Loading";
import { getUser, type HostResponse, type User } from "../../host/bridge";
import { messages } from "../../messages";
import { AccountSection } from "./account/AccountSection";

type Shown = Pick<User, "username" | "email" | "topScore">;

const tips = [
  "Shooting : [ Space ]",
  "Rotate right: [ RightArrow ] or [ D ]",
  "Rotate left: [ LeftArrow ] or [ Q ] ",
  "Riffle Mode: hold [LeftShift] and shoot",
];

async function profileOfTheSignedInUser(): Promise<HostResponse> {
  return getProfile((await getUser())?.username ?? "");
}

// Dates as on the rest of the page's English texts, the same on every machine: "16 Dec 2026".
const dayFormat = new Intl.DateTimeFormat("en-GB", {
  day: "numeric",
  month: "short",
  year: "numeric",
  timeZone: "UTC",
});

// Runs of a list shown at most; the rest are counted. The profile shares the window with the tips.
const runsShown = 3;

/** "640 pt on 16 Dec 2026"; a date that cannot be read is shown as the backend wrote it. */
function scoreOnDay({ score, date }: { score: number; date: string }): string {
  const day = new Date(date);
  return messages.standing.verifiedBestOn(
    score,
    Number.isNaN(day.getTime()) ? date : dayFormat.format(day),
  );
}

function verifiedBestText(best: Profile["verifiedBest"]): string {
  return best === null ? messages.standing.noVerifiedBest : scoreOnDay(best);
}

/**
 * A label and its value. A group, so that WebKitGTK's accessibility tree keeps the value: it drops
 * the text of a span that is a flex item of a plain div, and screen readers heard only the label.
 */
function ProfileRow({ label, value }: { label: string; value: string | number }) {
  return (
    <div className="profile__row" role="group">
      <b>{label}</b>
      <span>{value}</span>
    </div>
  );
}

/** A list of the player's runs under a label, newest first: the first few shown, the rest counted. */
function RunsRow({ label, lines }: { label: string; lines: string[] }) {
  const hidden = lines.length - runsShown;
  return (
    <div className="profile__row profile__held" role="group">
      <b>{label}</b>
      <ul className="profile__held-runs">
        {lines.slice(0, runsShown).map((line, index) => (
          <li key={index}>{line}</li>
        ))}
        {hidden > 0 && <li className="profile__held-more">{messages.review.more(hidden)}</li>}
      </ul>
    </div>
  );
}

/** The player's runs the backend holds for review: recorded, but not on the board. */
function HeldRuns({ runs }: { runs: HeldRun[] }) {
  return <RunsRow label={messages.review.label} lines={runs.map(scoreOnDay)} />;
}

/** The player's runs a moderator rejected or removed, each with the reason. */
function DecidedRuns({ runs }: { runs: DecidedRun[] }) {
  return (
    <RunsRow
      label={messages.moderation.decidedLabel}
      lines={runs.map((run) => messages.moderation.decided(scoreOnDay(run), run.state, run.reason))}
    />
  );
}

export function ProfilePage() {
  const [user, setUser] = useState<Shown>({ username: "", email: "", topScore: 0 });
  // The standing comes from the server; without it the page shows what the host holds.
  const [profile] = useBackendData(profileOfTheSignedInUser, readProfile);
  const [userRead, setUserRead] = useState(false);

  useEffect(() => {
    getUser()
      .then((answer) => {
        if (answer)
          setUser({
            username: answer.username ?? "",
            email: answer.email ?? "",
            topScore: answer.topScore ?? 0,
          });
      })
      .catch(() => undefined)
      .finally(() => setUserRead(true));
  }, []);

  // Drawn whole once the host and the server have answered: no empty rows first, and nothing
  // below moves as the answers come in.
  if (!userRead || profile.state === "loading") return <Loading />;

  return (
    <div className="profile selectDisable">
      <ProfileRow label="Username :" value={user.username} />
      <ProfileRow label="Email :" value={user.email} />
      <ProfileRow label="Best score :" value={`${user.topScore} pt`} />
      {profile.state === "loaded" && (
        <>
          <ProfileRow label={messages.standing.gamesPlayed} value={profile.data.gamesPlayed} />
          <ProfileRow
            label={messages.standing.verifiedBest}
            value={verifiedBestText(profile.data.verifiedBest)}
          />
          <ProfileRow
            label={messages.standing.rank}
            value={
              profile.data.rank === null
                ? messages.standing.notRanked
                : messages.standing.rankOf(profile.data.rank)
            }
          />
          {profile.data.hidden && (
            <ProfileRow
              label={messages.moderation.hiddenLabel}
              value={messages.moderation.hidden(profile.data.hiddenReason)}
            />
          )}
          {profile.data.heldRuns.length > 0 && <HeldRuns runs={profile.data.heldRuns} />}
          {profile.data.decidedRuns.length > 0 && <DecidedRuns runs={profile.data.decidedRuns} />}
          {profile.data.gamesPlayed === 0 && <EmptyLine text={messages.empty.games} />}
        </>
      )}
      <div className="profile__row" />
      <div className="profile__row">
        <b className="profile__tips-heading">Keys/Tips :</b>
      </div>
      {tips.map((tip) => (
        <div className="profile__row" key={tip}>
          <b className="profile__tip">{tip}</b>
        </div>
      ))}
      <div className="profile__row" />
      <AccountSection />
    </div>
  );
}
