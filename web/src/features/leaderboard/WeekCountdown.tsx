import { useEffect, useState } from "react";
import { messages } from "../../messages";

// To the minute, so a refresh twice a minute keeps it right.
const refreshMs = 30_000;

/** How long this week's board has left, counted down while the page stays. */
export function WeekCountdown({ endsAt }: { endsAt: string }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), refreshMs);
    return () => clearInterval(timer);
  }, []);
  const end = Date.parse(endsAt);
  if (Number.isNaN(end)) return null;
  return (
    <p className="board-countdown selectDisable" role="timer">
      {messages.boards.endsIn(end - now)}
    </p>
  );
}
