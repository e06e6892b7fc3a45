/** The server's own reason for refusing, as `{"error": "..."}`, begun with a capital. */
export function reasonOf(data: unknown): string | null {
  const reason = (data as { error?: unknown } | null)?.error;
  if (typeof reason !== "string" || reason.trim() === "") return null;
  return reason.charAt(0).toUpperCase() + reason.slice(1);
}
