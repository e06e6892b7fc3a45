import { useId } from "react";

/** A password input with its label before it. */
export function LabelledInput({
  label,
  value,
  onChange,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div className="account__field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        className="account__input"
        type="password"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
