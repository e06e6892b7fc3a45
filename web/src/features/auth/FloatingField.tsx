import { useId } from "react";

interface FloatingFieldProps {
  label: string;
  type: "text" | "email" | "password";
  value: string;
  onChange: (value: string) => void;
}

/**
 * An input whose label lies over it and floats up while it has focus or holds any text, valid or
 * not, so the label never covers what was typed.
 */
export function FloatingField({ label, type, value, onChange }: FloatingFieldProps) {
  const id = useId();
  return (
    <div className="field">
      <input
        id={id}
        className="field__input"
        type={type}
        required
        value={value}
        data-filled={value !== "" ? "" : undefined}
        onChange={(event) => onChange(event.target.value)}
      />
      <label className="field__label" htmlFor={id}>
        {label}
      </label>
    </div>
  );
}
