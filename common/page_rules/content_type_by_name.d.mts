/** The type a test server sends a page file with, from its name alone (content_types.json). */
export function contentTypeByName(name: string): string;
