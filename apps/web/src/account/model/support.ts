/**
 * The e-mail link of the support page: the subject, and a body that leaves
 * two empty lines to write in above the details that help find a problem.
 */
export function supportMailLink(address: string, subject: string, details: string): string {
  const body = `\n\n---\n${details}`;
  return `mailto:${address}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}
