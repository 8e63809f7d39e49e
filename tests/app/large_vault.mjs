// The vault the measuring scripts open: logins made up in numbers, as one import brings them in.

// An export holding `count` logins, as import_vault takes it.
export function bigExport(count) {
  const now = new Date().toISOString();
  const entries = Array.from({ length: count }, (_, i) => ({
    id: crypto.randomUUID(), folder_id: null, title: `Account ${i} at example`, username: `user${i}@example.com`,
    password: `pA55-w0rd-${i}-xyzzy!`, url: `https://login.example${i}.com/signin`,
    notes: `Recovery questions kept elsewhere; rotated last spring. Entry number ${i}.`, tags: ['work', 'imported'],
    custom_fields: [], icon: 'globe', favorite: false, created_at: now, updated_at: now, last_used_at: null, position: i,
  }));
  return JSON.stringify({ entries });
}
