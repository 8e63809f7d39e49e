// The starting points of a new login: each sets the editor's labels, placeholders and shown
// fields, and may prefill the URL and choose an icon. Nothing of a template is stored with the
// entry, so its texts are fixed English in every language.

const NB_HYPHEN = '\u2011'; // "Wi‑Fi" must not break across lines

const field = (label, placeholder, visible = true) => ({ label, placeholder, visible });

function template(id, label, icon, category, description, url, fields) {
  const [title, username, password, url_field, notes] = fields;
  return Object.freeze({
    id, label, icon, category, description, title: '', url, notes: '',
    fields: Object.freeze({ title, username, password, url: url_field, notes }),
  });
}

const CATEGORY_ORDER = Object.freeze([
  'Quick start', 'Access', 'Development', 'Network', 'Finance', 'Personal', 'Work & cloud', 'Sensitive', 'Other',
]);

const ENTRY_TEMPLATES = Object.freeze([
  template('generic', 'Blank', 'key', 'Quick start', 'Start from scratch with no preset fields.', '', [
    field('Title', 'e.g. My password'), field('Username', 'Email or username'), field('Password', 'Enter or generate'),
    field('URL', 'https://'), field('Notes', 'Optional notes')]),
  template('login', 'Website login', 'globe', 'Access', 'Site or app login: URL, username, password.', 'https://', [
    field('Website or app', 'e.g. Gmail, GitHub, Netflix'), field('Username or email', 'Login email or username'),
    field('Password', 'Enter or generate a password'), field('Login URL', 'https://'),
    field('Notes', '2FA codes, security Qs, recovery')]),
  template('email', 'Email account', 'mail', 'Access', 'Email, app password, IMAP/SMTP, recovery.', '', [
    field('Account name', 'e.g. Gmail, Outlook, iCloud'), field('Email address', 'name@example.com'),
    field('Password', 'Email or app password'), field('Mail server (optional)', 'https://mail.example.com'),
    field('Notes', 'App password, recovery email')]),
  template('api', 'API key', 'code', 'Development', 'Service name, key/secret, endpoint, scopes.', '', [
    field('Service name', 'e.g. Stripe, GitHub, OpenAI'), field('Key name or ID', 'Optional label for this key'),
    field('API key or secret', 'Paste your key or secret here'), field('API endpoint', 'https://api.example.com'),
    field('Scopes or notes', 'Scopes, env (prod/staging), limits')]),
  template('ssh', 'SSH', 'server', 'Development', 'Host, user, key passphrase, key path.', '', [
    field('Connection name', 'e.g. Production, Staging, Raspberry Pi'), field('User', 'e.g. root, ubuntu, deploy'),
    field('Key passphrase', 'Leave blank if key has no passphrase'), field('Host', 'server.example.com or 192.168.1.10'),
    field('Key path or config', 'e.g. ~/.ssh/id_rsa, port 22')]),
  template('database', 'Database', 'server', 'Development', 'Host:port, user, password, DB name.', '', [
    field('Database name', 'e.g. PostgreSQL, Redis, MongoDB'), field('Username', 'Database user'),
    field('Password', 'Database password'), field('Host:port', 'e.g. localhost:5432, db.example.com:3306'),
    field('Database or connection', 'Database name, connection string')]),
  template('wifi', `Wi${NB_HYPHEN}Fi`, 'wifi', 'Network', `SSID, Wi${NB_HYPHEN}Fi password, security type.`, '', [
    field('Network name (SSID)', 'e.g. Home WiFi, Office 5G'), field('Username', '—', false),
    field('Network password', `Wi${NB_HYPHEN}Fi password`), field('URL', '—', false),
    field('Security or notes', 'e.g. WPA2, WPA3, 5 GHz band')]),
  template('vpn', 'VPN', 'lock', 'Network', 'Server, username, password, protocol.', '', [
    field('VPN name', 'e.g. Company VPN, Mullvad'), field('Username', 'VPN login or certificate name'),
    field('Password', 'VPN password or key'), field('Server address', 'e.g. vpn.example.com, 10.0.0.1'),
    field('Protocol or config', 'e.g. OpenVPN, WireGuard, IKEv2')]),
  template('bank', 'Banking', 'credit', 'Finance', 'Bank or payment login, PIN hint.', 'https://', [
    field('Bank or service', 'e.g. Chase, PayPal, Venmo'), field('Username or customer ID', 'Login or account ID'),
    field('Password', 'Online banking password'), field('Login URL', 'https://'),
    field('Notes', 'PIN hint, security questions, 2FA')]),
  template('social', 'Social', 'social', 'Personal', 'Social or forum login, 2FA notes.', 'https://', [
    field('Platform', 'e.g. Twitter, LinkedIn, Instagram'), field('Username or email', 'Handle or login email'),
    field('Password', 'Account password'), field('Profile or login URL', 'https://'), field('Notes', 'Optional notes')]),
  template('streaming', 'Streaming', 'music', 'Personal', 'Netflix, Spotify, Disney+, etc.', 'https://', [
    field('Service', 'e.g. Netflix, Spotify, Disney+'), field('Email or username', 'Login email or username'),
    field('Password', 'Account password'), field('Website', 'https://'), field('Notes', 'Plan, profile name')]),
  template('gaming', 'Gaming', 'game', 'Personal', 'Steam, Xbox, PlayStation, Epic.', 'https://', [
    field('Platform or game', 'e.g. Steam, Xbox, Epic'), field('Username or email', 'Gamertag or login'),
    field('Password', 'Account password'), field('Website', 'https://'), field('Notes', '2FA, recovery email')]),
  template('license', 'Software license', 'box', 'Personal', 'Product, key, account, renewal date.', '', [
    field('Product or app', 'e.g. Windows, Adobe, JetBrains'), field('Account or email', 'Account used for this license'),
    field('License key or serial', 'Paste key or serial number'), field('Activation or download URL', 'https://'),
    field('Notes', 'Renewal date, seats, support ref')]),
  template('work', 'Work account', 'briefcase', 'Work & cloud', 'Slack, Jira, Microsoft 365, SSO.', 'https://', [
    field('Work account', 'e.g. Slack, Jira, Microsoft 365'), field('Username or email', 'Work email or SSO ID'),
    field('Password', 'Password or token'), field('Login URL', 'https://'), field('Notes', 'Optional notes')]),
  template('cloud', 'Cloud / SaaS', 'cloud', 'Work & cloud', 'AWS, Google Cloud, Dropbox, API.', 'https://', [
    field('Service name', 'e.g. AWS, Dropbox, Google Cloud'), field('Username or access key', 'Email, key ID, or IAM user'),
    field('Password or secret key', 'Password or secret access key'), field('Console or API URL', 'https://'),
    field('Notes', 'Region, bucket, project ID')]),
  template('government', 'Government / ID', 'shield', 'Sensitive', 'Tax, passport, license, document IDs.', '', [
    field('Service or agency', 'e.g. IRS, DMV, passport'), field('Username or ID number', 'Login or reference number'),
    field('Password or PIN', 'Password, PIN, or access code'), field('URL', 'https://'),
    field('Notes', 'Security questions, document numbers')]),
]);

export const GENERIC_TEMPLATE = ENTRY_TEMPLATES[0];

// An unknown id falls back to the blank template, so the editor always has labels to show.
export function find_template(id) {
  return ENTRY_TEMPLATES.find((t) => t.id === id) ?? GENERIC_TEMPLATE;
}

// The templates by category, in the dialog's order, empty categories left out.
export function templates_by_category() {
  const groups = new Map();
  for (const t of ENTRY_TEMPLATES) {
    const category = CATEGORY_ORDER.includes(t.category) ? t.category : 'Other';
    if (!groups.has(category)) groups.set(category, []);
    groups.get(category).push(t);
  }
  return CATEGORY_ORDER.filter((c) => groups.has(c)).map((category) => ({ category, templates: groups.get(category) }));
}
