import "./emptyLine.css";

/** Said where a list has nothing to show yet: what is missing and what the player can do about it. */
export function EmptyLine({ text }: { text: string }) {
  return <p className="empty-line selectDisable">{text}</p>;
}
