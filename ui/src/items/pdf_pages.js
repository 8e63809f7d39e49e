// A PDF attachment drawn page by page on canvases, by the PDF library the program carries (under
// assets/pdfjs/, loaded the first time a PDF is shown). The library parses the document in its
// worker, served from the page's own origin, and never evaluates text as code.
//
// Every page gets a box of its size at once, so the scroll bar is right from the start; a page is
// drawn when it comes near the view and its canvas is emptied again when it moves far away, so a
// long document never holds more than a few drawn pages.
import { el } from '../frame/dom.js';

const LIBRARY = 'assets/pdfjs/pdf.mjs';
const WORKER = 'assets/pdfjs/pdf.worker.mjs';

let library = null;

function load_library() {
  library ??= import(new URL(LIBRARY, document.baseURI).href).then((pdfjs) => {
    pdfjs.GlobalWorkerOptions.workerSrc = new URL(WORKER, document.baseURI).href;
    return pdfjs;
  }).catch((error) => {
    library = null;
    throw error;
  });
  return library;
}

// The pages of `bytes` inside `box`, drawn as they come into view. Answers a function that stops
// everything (the worker included); it is safe to call at any time, more than once.
export function show_pdf_pages(box, bytes, { on_error = () => {} } = {}) {
  let stopped = false;
  let task = null;
  let observer = null;
  const stop = () => {
    stopped = true;
    observer?.disconnect();
    task?.destroy();
  };

  (async () => {
    const pdfjs = await load_library();
    if (stopped) return;
    task = pdfjs.getDocument({ data: bytes, isEvalSupported: false, enableXfa: false });
    const doc = await task.promise;
    const width = box.clientWidth - 24;
    const ratio = window.devicePixelRatio || 1;
    const pages = [];
    for (let n = 1; n <= doc.numPages && !stopped; n += 1) {
      const page = await doc.getPage(n);
      const viewport = page.getViewport({ scale: width / page.getViewport({ scale: 1 }).width });
      const canvas = el('canvas', { class: 'attachment-viewer-pdf-page', 'data-page': String(n) });
      canvas.style.width = `${Math.floor(viewport.width)}px`;
      canvas.style.height = `${Math.floor(viewport.height)}px`;
      box.append(canvas);
      pages.push({ page, canvas, viewport: page.getViewport({ scale: viewport.scale * ratio }), drawing: null });
    }
    if (stopped) return;
    const by_canvas = new Map(pages.map((p) => [p.canvas, p]));
    observer = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        const shown = by_canvas.get(entry.target);
        if (entry.isIntersecting) draw(shown);
        else forget(shown);
      }
    }, { root: box, rootMargin: '100% 0px' });
    for (const p of pages) observer.observe(p.canvas);
  })().catch((error) => {
    if (!stopped) on_error(error);
  });

  function draw(p) {
    if (p.drawing || stopped) return;
    p.canvas.width = Math.floor(p.viewport.width);
    p.canvas.height = Math.floor(p.viewport.height);
    p.drawing = p.page.render({ canvasContext: p.canvas.getContext('2d'), canvas: p.canvas, viewport: p.viewport });
    p.drawing.promise.catch(() => {});
  }

  function forget(p) {
    if (!p.drawing) return;
    p.drawing.cancel();
    p.drawing = null;
    p.canvas.width = 0;
    p.canvas.height = 0;
  }

  return stop;
}
