import { useEffect, useState } from "react";
import { getUser, type User } from "../../host/bridge";

type Shown = Pick<User, "username" | "email" | "topScore">;

const tips = [
  "Shooting : [ Space ]",
  "Rotate right: [ RightArrow ] or [ D ]",
  "Rotate left: [ LeftArrow ] or [ Q ] ",
  "Riffle Mode: hold [LeftShift] and shoot",
];

export function ProfilePage() {
  const [user, setUser] = useState<Shown>({ username: "", email: "", topScore: 0 });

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
