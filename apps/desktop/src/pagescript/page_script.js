// The shell's own script in every page, before the app's code: no service
// worker inside the shell, outside links to the system's browser, and the
// splash over the main window until the app has drawn itself. Every step is
// guarded: without this script the app still works.
/* global window, document, location, localStorage, Navigator, Element, URL,
          MutationObserver, requestAnimationFrame, setTimeout, clearTimeout, performance */
(function () {
  "use strict";
  const label = "@LABEL@";
  try {
    if (window.top !== window || window.__quillShell) return;
    window.__quillShell = true;
  } catch {
    return;
  }
  const started = performance.now();

  // The app's offline worker has no place here: the shell serves every file.
  try {
    delete Navigator.prototype.serviceWorker;
  } catch {
    // The app's registration then fails quietly.
  }

  // --- Outside addresses ---------------------------------------------------

  function openExternal(address) {
    try {
      const bridge = window.__QUILLMOOR__;
      if (!bridge || !bridge.opener) return false;
      const url = new URL(String(address), location.href);
      if (url.origin === location.origin) return false;
      if (url.protocol !== "http:" && url.protocol !== "https:" && url.protocol !== "mailto:") {
        return false;
      }
      bridge.opener.openUrl(url.href).catch(function () {});
      return true;
    } catch {
      return false;
    }
  }

  try {
    document.addEventListener(
      "click",
      function (event) {
        try {
          if (event.defaultPrevented || event.button !== 0) return;
          const anchor = event.target instanceof Element ? event.target.closest("a[href]") : null;
          if (!anchor) return;
          const url = new URL(anchor.href, location.href);
          const outside = url.origin !== location.origin;
          if ((anchor.target === "_blank" || outside) && openExternal(url.href)) {
            event.preventDefault();
          }
        } catch {
          // The link then behaves as in a browser.
        }
      },
      true,
    );
  } catch {
    // No link handling; the shell's navigation guard still holds.
  }

  try {
    const previousOpen = window.open;
    window.open = function (address) {
      if (typeof address === "string" && address !== "" && openExternal(address)) return null;
      return previousOpen.apply(window, arguments);
    };
  } catch {
    // window.open stays as it was.
  }

  // --- The splash ----------------------------------------------------------

  const worlds = {
    mauve: ["#8b6475", "#c8a8b5"],
    forest: ["#5f7467", "#a9bcaf"],
    amber: ["#ad7734", "#deb66f"],
    pearl: ["#b7b3b5", "#e2dfe0"],
  };
  const minimumVisible = 650;
  const maximumWait = 12000;
  const leaveDuration = 460;
  const fontWaitCap = 400;
  const easing = "cubic-bezier(0.16, 1, 0.3, 1)";

  function isMainWindow() {
    if (location.pathname.indexOf("/float/") === 0) return false;
    const known = label && label.charAt(0) !== "@";
    return !known || label === "main";
  }

  function accents() {
    try {
      const world = localStorage.getItem("qm.world");
      if (world && Object.prototype.hasOwnProperty.call(worlds, world)) return worlds[world];
    } catch {
      // Storage unavailable: the default world.
    }
    return worlds.mauve;
  }

  // Rendered: #root has children and shows text, or holds the page's main
  // landmark or a form. An empty frame while the session loads does not count.
  function rendered() {
    const root = document.getElementById("root");
    if (!root || root.children.length === 0) return false;
    if ((root.textContent || "").trim() !== "") return true;
    return root.querySelector('main, form, [role="main"]') !== null;
  }

  const emblem =
    '<svg viewBox="0 0 64 64" width="76" height="76" aria-hidden="true">' +
    '<path fill="currentColor" d="M28 6C30 23 33 26 50 28C33 30 30 33 28 50C26 33 23 30 6 28C23 26 26 23 28 6Z"/>' +
    '<path fill="currentColor" opacity="0.6" d="M49 40C50 47 51 48 57 49C51 50 50 51 49 57C48 51 47 50 40 49C47 48 48 47 49 40Z"/>' +
    "</svg>";

  function styleText(dark, light) {
    return (
      "#qm-splash{position:fixed;inset:0;z-index:2147483647;pointer-events:none;contain:strict;" +
      "overflow:hidden;background:#0f0e0f;color:#e4dbd8;opacity:1;" +
      "transition:opacity " +
      leaveDuration +
      "ms " +
      easing +
      "}" +
      "#qm-splash .qm-pool{position:absolute;inset:-20%;filter:blur(8px);" +
      "background:radial-gradient(closest-side at 42% 45%," +
      dark +
      "73," +
      dark +
      "26 55%,transparent)," +
      "radial-gradient(closest-side at 60% 58%," +
      light +
      "1f,transparent);" +
      "animation:qm-drift 9s ease-in-out infinite alternate}" +
      "#qm-splash .qm-vignette{position:absolute;inset:0;" +
      "background:radial-gradient(ellipse at center,transparent 45%,rgba(0,0,0,0.55))}" +
      "#qm-splash .qm-mark{position:absolute;inset:0;display:flex;flex-direction:column;" +
      "align-items:center;justify-content:center;gap:28px;" +
      "transition:transform " +
      leaveDuration +
      "ms " +
      easing +
      ",filter " +
      leaveDuration +
      "ms " +
      easing +
      ";" +
      "animation:qm-rise 900ms " +
      easing +
      " both}" +
      "#qm-splash .qm-emblem{display:block;color:" +
      light +
      ";" +
      "filter:drop-shadow(0 0 18px " +
      light +
      ") drop-shadow(0 0 42px " +
      dark +
      ");" +
      "animation:qm-breathe 2.8s ease-in-out infinite alternate}" +
      "#qm-splash .qm-line{position:relative;width:132px;height:1px;overflow:hidden;" +
      "background:" +
      dark +
      "66}" +
      "#qm-splash .qm-line::after{content:'';position:absolute;top:0;bottom:0;left:-40%;width:40%;" +
      "background:linear-gradient(90deg,transparent," +
      light +
      ",transparent);" +
      "animation:qm-sweep 1.8s ease-in-out infinite}" +
      "#qm-splash.qm-leaving{opacity:0}" +
      "#qm-splash.qm-leaving .qm-mark{transform:scale(1.06);filter:blur(6px)}" +
      "@keyframes qm-drift{from{transform:translate(-2%,-1%) scale(1)}to{transform:translate(2%,1%) scale(1.06)}}" +
      "@keyframes qm-breathe{from{opacity:0.86;transform:scale(1)}to{opacity:1;transform:scale(1.035)}}" +
      "@keyframes qm-sweep{from{left:-40%}to{left:100%}}" +
      "@keyframes qm-rise{from{opacity:0;transform:translateY(10px)}to{opacity:1;transform:none}}" +
      "@media (prefers-reduced-motion: reduce){#qm-splash *,#qm-splash *::after{animation:none!important}" +
      "#qm-splash .qm-mark{transition:none}" +
      "#qm-splash.qm-leaving .qm-mark{transform:none;filter:none}}" +
      // Never on paper: a page printed while the splash is up would be a
      // picture of it, drawn slowly at the printer's resolution.
      "@media print{#qm-splash{display:none!important}}"
    );
  }

  function showSplash() {
    const colours = accents();
    let style = null;
    let splash = null;
    let failSafe = 0;
    let observer = null;
    let left = false;

    function remove() {
      try {
        if (splash) splash.remove();
        if (style) style.remove();
      } catch {
        // Nothing more to do.
      }
    }

    function leave() {
      if (left) return;
      left = true;
      clearTimeout(failSafe);
      if (observer) observer.disconnect();
      const wait = Math.max(0, minimumVisible - (performance.now() - started));
      setTimeout(function () {
        // Two frames: the app's first frame is painted underneath first.
        requestAnimationFrame(function () {
          requestAnimationFrame(function () {
            try {
              splash.classList.add("qm-leaving");
            } catch {
              // Removed below in any case.
            }
            setTimeout(remove, leaveDuration + 60);
          });
        });
      }, wait);
    }

    function whenRendered() {
      if (left) return;
      clearTimeout(failSafe);
      if (observer) observer.disconnect();
      let fonts;
      try {
        fonts = document.fonts && document.fonts.ready;
      } catch {
        fonts = undefined;
      }
      if (!fonts) return leave();
      const cap = setTimeout(leave, fontWaitCap);
      fonts.then(
        function () {
          clearTimeout(cap);
          leave();
        },
        function () {
          clearTimeout(cap);
          leave();
        },
      );
    }

    function mount() {
      style = document.createElement("style");
      style.id = "qm-splash-style";
      style.textContent = styleText(colours[0], colours[1]);
      splash = document.createElement("div");
      splash.id = "qm-splash";
      splash.setAttribute("aria-hidden", "true");
      splash.innerHTML =
        '<div class="qm-pool"></div><div class="qm-vignette"></div>' +
        '<div class="qm-mark"><div class="qm-emblem">' +
        emblem +
        '</div><div class="qm-line"></div></div>';
      document.body.appendChild(style);
      document.body.appendChild(splash);

      failSafe = setTimeout(leave, maximumWait);
      if (rendered()) return whenRendered();
      observer = new MutationObserver(function () {
        try {
          if (rendered()) whenRendered();
        } catch {
          leave();
        }
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }

    if (document.body) return mount();
    const bodyWatch = new MutationObserver(function () {
      if (!document.body) return;
      bodyWatch.disconnect();
      try {
        mount();
      } catch {
        remove();
      }
    });
    bodyWatch.observe(document.documentElement || document, { childList: true, subtree: true });
  }

  try {
    if (isMainWindow()) showSplash();
  } catch {
    // No splash; the app's own background shows until it renders.
  }
})();
