// The widely published general address pattern after RFC 5322: lower-case only, and not anchored,
// so an address anywhere in the text passes.
const atom = "[a-z0-9!#$%&'*+/=?^_`{|}~-]+";
const quotedCharacter = "[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]";
const escapedCharacter = "\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f]";
const localPart = `(?:${atom}(?:\\.${atom})*|"(?:${quotedCharacter}|${escapedCharacter})*")`;
const label = "[a-z0-9](?:[a-z0-9-]*[a-z0-9])?";
const octet = "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)";
const tagged = `[a-z0-9-]*[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x7f]|${escapedCharacter})+`;
const domain = `(?:(?:${label}\\.)+${label}|\\[(?:${octet}\\.){3}(?:${octet}|${tagged})\\])`;

export const emailPattern = new RegExp(`${localPart}@${domain}`);

export function containsEmailAddress(text: string): boolean {
  return emailPattern.test(text);
}
