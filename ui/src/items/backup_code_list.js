// The codes of a backup-code entry as the view works on them: each a { code, used } record,
// in stored order, whatever shape the stored value has. A code's place in this list is what
// names it to the core.
export function coerce_backup_codes(codes) {
  if (!Array.isArray(codes)) return [];
  return codes.map((item) => {
    if (typeof item === 'string') return { code: item, used: false };
    const code = item?.code;
    return { code: typeof code === 'string' ? code : code == null ? '' : String(code), used: !!item?.used };
  });
}

// What "Copy all" copies: the codes not yet used, one a line; empty when none is left.
export function unused_codes_text(codes) {
  return coerce_backup_codes(codes).filter((c) => !c.used).map((c) => c.code).join('\n');
}

// The codes typed into the add dialog: one a line or separated by commas; blank pieces are
// dropped, order and repeats kept.
export function parse_backup_codes(text) {
  return String(text ?? '').trim().split(/[\n,]+/).map((piece) => piece.trim()).filter((piece) => piece !== '');
}
