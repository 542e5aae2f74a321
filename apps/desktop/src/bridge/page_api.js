// The shell's door for the page: one frozen object, `window.__QUILLMOOR__`,
// and the flag `window.__QUILLMOOR_SHELL__` by which the web app knows it runs
// in the shell. Runs before the page's own scripts; the window's label is
// written in by the shell when it injects this file.
/* global window, document, location, console, crypto, Element, URL, QWebChannel, qt */
(function () {
  "use strict";
  if (window.__QUILLMOOR_SHELL__) return;
  const label = "@LABEL@";
  const drawing = "@DRAWING@";
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  // This load's key: ids start over with every load of the page, so each call
  // and its answer carry the key too, and answers to an earlier load of this
  // window never settle a call of this one.
  const load = Array.from(crypto.getRandomValues(new Uint32Array(4)), function (n) {
    return n.toString(16).padStart(8, "0");
  }).join("");

  const host = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      const quill = channel.objects.quill;
      quill.settled.connect(function (callLoad, id, ok, value) {
        if (callLoad !== load) return;
        const call = pending.get(id);
        if (!call) return;
        pending.delete(id);
        if (ok) call.resolve(value === undefined ? null : value);
        else call.reject(new Error(String(value)));
      });
      quill.delivered.connect(function (event, payload, source) {
        const handlers = listeners.get(event);
        if (!handlers) return;
        for (const handler of Array.from(handlers)) {
          try {
            handler(Object.freeze({ event: event, payload: payload, source: source }));
          } catch (error) {
            console.error(error);
          }
        }
      });
      quill.attach(load);
      resolve(quill);
    });
  });

  function call(method, args) {
    return host.then(function (quill) {
      return new Promise(function (resolve, reject) {
        const id = nextId++;
        pending.set(id, { resolve: resolve, reject: reject });
        quill[method].apply(quill, [load, id].concat(args));
      });
    });
  }

  function windowCall(operation, target, args) {
    const options = Object.assign({}, args || {}, { label: target === undefined ? label : target });
    return call("window", [operation, options]);
  }

  function checkName(event) {
    if (typeof event !== "string" || event.length === 0) throw new TypeError("event name required");
    return event;
  }

  const windowOperations = {};
  for (const operation of [
    "show",
    "hide",
    "close",
    "destroy",
    "focus",
    "minimize",
    "unmaximize",
    "startDragging",
    "innerSize",
    "outerPosition",
    "isVisible",
    "isAlwaysOnTop",
  ]) {
    windowOperations[operation] = function (target) {
      return windowCall(operation, target);
    };
  }

  const api = Object.freeze({
    label: label,
    drawing: drawing,
    invoke: function (command, args) {
      return call("invoke", [String(command), args === undefined ? {} : args]);
    },
    listen: function (event, handler) {
      checkName(event);
      if (typeof handler !== "function") return Promise.reject(new TypeError("handler required"));
      let handlers = listeners.get(event);
      if (!handlers) listeners.set(event, (handlers = new Set()));
      handlers.add(handler);
      return host.then(function () {
        return function unlisten() {
          handlers.delete(handler);
        };
      });
    },
    unlisten: function (event, handler) {
      const handlers = listeners.get(event);
      if (handlers) handlers.delete(handler);
    },
    emit: function (event, payload) {
      return call("emit_event", [checkName(event), payload === undefined ? null : payload, ""]);
    },
    emitTo: function (target, event, payload) {
      return call("emit_event", [
        checkName(event),
        payload === undefined ? null : payload,
        String(target),
      ]);
    },
    window: Object.freeze(
      Object.assign(windowOperations, {
        current: function () {
          return label;
        },
        create: function (target, options) {
          return windowCall("create", String(target), options);
        },
        exists: function (target) {
          return windowCall("exists", String(target));
        },
        setSize: function (width, height, target) {
          return windowCall("setSize", target, { width: width, height: height });
        },
        setMinSize: function (width, height, target) {
          return windowCall("setMinSize", target, { width: width, height: height });
        },
        setPosition: function (x, y, target) {
          return windowCall("setPosition", target, { x: x, y: y });
        },
        setAlwaysOnTop: function (value, target) {
          return windowCall("setAlwaysOnTop", target, { value: !!value });
        },
        setTitle: function (title, target) {
          return windowCall("setTitle", target, { title: String(title) });
        },
        startResizeDragging: function (direction, target) {
          return windowCall("startResizeDragging", target, { direction: String(direction) });
        },
        setEffects: function (effects, target) {
          return windowCall("setEffects", target, { effects: effects });
        },
        monitors: function () {
          return windowCall("monitors", label);
        },
      }),
    ),
    autostart: Object.freeze({
      enable: function () {
        return call("autostart", ["enable"]);
      },
      disable: function () {
        return call("autostart", ["disable"]);
      },
      isEnabled: function () {
        return call("autostart", ["is_enabled"]);
      },
    }),
    opener: Object.freeze({
      openUrl: function (url) {
        return call("open_url", [String(url)]);
      },
    }),
  });

  // Web, mail and telephone links meant for a new window (a blank target, or
  // Ctrl- or Shift-clicked) go to the system instead of a window of the app.
  document.addEventListener(
    "click",
    function (event) {
      if (event.defaultPrevented || event.button !== 0) return;
      const anchor = event.target instanceof Element ? event.target.closest("a[href]") : null;
      if (!anchor) return;
      const url = new URL(anchor.href, location.href);
      if (!/^(https?|mailto|tel):$/.test(url.protocol)) return;
      if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
      event.preventDefault();
      call("open_url", [url.href]).catch(function (error) {
        console.error(error);
      });
    },
    true,
  );

  Object.defineProperty(window, "__QUILLMOOR__", { value: api, enumerable: false });
  Object.defineProperty(window, "__QUILLMOOR_SHELL__", { value: true, enumerable: false });
})();
