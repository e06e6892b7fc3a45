import { useEffect, useState } from "react";
import { getProfile } from "../../api/backend";
import { readProfile, type Profile } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { getUser, type HostResponse, type User } from "../../host/bridge";
import { messages } from "../../messages";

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

function verifiedBestText(best: Profile["verifiedBest"]): string {
  if (best === null) return messages.standing.noVerifiedBest;
  const date = new Date(best.date);
  return messages.standing.verifiedBestOn(
    best.score,
    Number.isNaN(date.getTime()) ? best.date : dayFormat.format(date),
  );
}

export function ProfilePage() {
  const [user, setUser] = useState<Shown>({ username: "", email: "", topScore: 0 });
  // The standing comes from the server; without it the page shows what the host holds.
  const [profile] = useBackendData(profileOfTheSignedInUser, readProfile);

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
      .catch(() => undefined);
  }, []);

  return (
    <div className="profile selectDisable">
      <div className="profile__row">
        <b>Username :</b>
        <span>{user.username}</span>
      </div>
      <div className="profile__row">
        <b>Email :</b>
        <span>{user.email}</span>
      </div>
      <div className="profile__row">
        <b>Best score :</b>
        <span>{`${user.topScore} pt`}</span>
      </div>
      {profile.state === "loaded" && (
        <>
          <div className="profile__row">
            <b>{messages.standing.gamesPlayed}</b>
            <span>{profile.data.gamesPlayed}</span>
          </div>
          <div className="profile__row">
            <b>{messages.standing.verifiedBest}</b>
            <span>{verifiedBestText(profile.data.verifiedBest)}</span>
          </div>
          <div className="profile__row">
            <b>{messages.standing.rank}</b>
            <span>
              {profile.data.rank === null
                ? messages.standing.notRanked
                : messages.standing.rankOf(profile.data.rank)}
            </span>
          </div>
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
    </div>
  );
}
