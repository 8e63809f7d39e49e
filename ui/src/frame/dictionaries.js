// The dictionaries compiled into the bundle, by language code. A key a dictionary lacks shows
// its English text.
import en from '../../i18n/en.json' with { type: 'json' };
import fr from '../../i18n/fr.json' with { type: 'json' };
import de from '../../i18n/de.json' with { type: 'json' };
import es from '../../i18n/es.json' with { type: 'json' };
import it from '../../i18n/it.json' with { type: 'json' };
import pt from '../../i18n/pt.json' with { type: 'json' };
import nl from '../../i18n/nl.json' with { type: 'json' };
import pl from '../../i18n/pl.json' with { type: 'json' };
import ru from '../../i18n/ru.json' with { type: 'json' };
import ja from '../../i18n/ja.json' with { type: 'json' };
import zh from '../../i18n/zh.json' with { type: 'json' };
import ko from '../../i18n/ko.json' with { type: 'json' };
import tr from '../../i18n/tr.json' with { type: 'json' };
import sv from '../../i18n/sv.json' with { type: 'json' };
import ar from '../../i18n/ar.json' with { type: 'json' };
import cs from '../../i18n/cs.json' with { type: 'json' };
import el from '../../i18n/el.json' with { type: 'json' };
import hi from '../../i18n/hi.json' with { type: 'json' };
import hu from '../../i18n/hu.json' with { type: 'json' };
import id from '../../i18n/id.json' with { type: 'json' };
import ro from '../../i18n/ro.json' with { type: 'json' };
import th from '../../i18n/th.json' with { type: 'json' };
import uk from '../../i18n/uk.json' with { type: 'json' };
import vi from '../../i18n/vi.json' with { type: 'json' };

export const DICTIONARIES = Object.freeze({ en, fr, de, es, it, pt, nl, pl, ru, ja, zh, ko, tr, sv, ar, cs, el, hi, hu, id, ro, th, uk, vi });
