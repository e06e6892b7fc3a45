import { useId } from "react";

/** A password input with its label before it. */
export function LabelledInput({
  label,
  value,
  onChange,
  autoFocus = false,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  autoFocus?: boolean;
}) {
  const id = useId();
  return (
    <div className="account__field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        className="account__input"
        type="password"
        autoFocus={autoFocus}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
