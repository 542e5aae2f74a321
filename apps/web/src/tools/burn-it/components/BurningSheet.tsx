// The sheet on fire: the burn field drawn frame by frame on a canvas laid
// over the sheet, the text drawn into the canvas once and masked by what is
// left of the paper, sparks and ash rising and falling from the glowing edge.
// The text is held only in the canvas and the caller's state, and the canvas
// is emptied when the fire is out.
import { useEffect, useRef } from "react";
import { burnField, burnMs, front, frontPassed, paintFrame, reducedBurnMs } from "../model/field";

interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  age: number;
  life: number;
  radius: number;
  ash: boolean;
}

const paper: [number, number, number] = [250, 245, 234];

export function BurningSheet({
  text,
  font,
  reduced,
  onDone,
}: {
  text: string;
  font: string;
  reduced: boolean;
  onDone: () => void;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  }, [onDone]);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (reduced || !canvas || !context) {
      const timer = window.setTimeout(() => done.current(), reduced ? reducedBurnMs : 0);
      return () => window.clearTimeout(timer);
    }
    const width = canvas.clientWidth || 1;
    const height = canvas.clientHeight || 1;
    canvas.width = width;
    canvas.height = height;
    const words = document.createElement("canvas");
    words.width = width;
    words.height = height;
    drawText(words, text, font);
    const field = burnField(width, height);
    const layer = document.createElement("canvas");
    layer.width = field.width;
    layer.height = field.height;
    const layerContext = layer.getContext("2d");
    const image = layerContext?.createImageData(field.width, field.height);
    if (!layerContext || !image) {
      done.current();
      return;
    }
    const particles: Particle[] = [];
    const began = performance.now();
    let last = began;
    let frame = 0;
    // However slowly frames come, the fire is out once the front has passed
    // and the longest-living speck could have gone.
    const lastSpeck = burnMs + 4000;
    const finish = () => {
      words.width = 0;
      canvas.width = 0;
      done.current();
    };
    const draw = (now: number) => {
      const step = Math.min(50, now - last) / 1000;
      last = now;
      const f = front(now - began);
      const hot = paintFrame(field, f, paper, image.data);
      layerContext.putImageData(image, 0, 0);
      context.globalCompositeOperation = "source-over";
      context.clearRect(0, 0, width, height);
      context.imageSmoothingEnabled = true;
      context.drawImage(layer, 0, 0, width, height);
      context.globalCompositeOperation = "source-atop";
      context.drawImage(words, 0, 0);
      context.globalCompositeOperation = "source-over";
      feed(particles, hot, field.width, width / field.width, height / field.height);
      moveAndDraw(context, particles, step);
      if ((frontPassed(f) && particles.length === 0) || now - began > lastSpeck) {
        finish();
        return;
      }
      frame = requestAnimationFrame(safely);
    };
    // A drawing that fails ends the fire rather than leave the sheet burning.
    function safely(now: number) {
      try {
        draw(now);
      } catch {
        finish();
      }
    }
    frame = requestAnimationFrame(safely);
    return () => {
      cancelAnimationFrame(frame);
      words.width = 0;
    };
    // One fire per sheet: the text and font are read once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <canvas
      ref={canvasRef}
      className={reduced ? "qm-burn-canvas qm-burn-canvas-fading" : "qm-burn-canvas"}
      aria-hidden="true"
      style={reduced ? { animationDuration: `${reducedBurnMs}ms` } : undefined}
      data-burn-ms={reduced ? reducedBurnMs : burnMs}
    />
  );
}

function drawText(canvas: HTMLCanvasElement, text: string, font: string) {
  const context = canvas.getContext("2d");
  if (!context) return;
  context.font = font;
  context.fillStyle = "#3b3026";
  context.textBaseline = "top";
  const size = parseFloat(/(\d+(\.\d+)?)px/.exec(font)?.[1] ?? "16");
  const lineHeight = size * 1.6;
  const padding = 24;
  const room = canvas.width - padding * 2;
  let y = padding;
  for (const paragraph of text.split("\n")) {
    let line = "";
    for (const word of paragraph.split(" ")) {
      const next = line ? `${line} ${word}` : word;
      if (context.measureText(next).width > room && line) {
        context.fillText(line, padding, y);
        y += lineHeight;
        line = word;
      } else {
        line = next;
      }
    }
    context.fillText(line, padding, y);
    y += lineHeight;
  }
}

const between = (low: number, high: number) => low + Math.random() * (high - low);

function feed(particles: Particle[], hot: number[], columns: number, sx: number, sy: number) {
  for (let n = 0; n < 2 && particles.length < 46 && hot.length > 0; n += 1) {
    const cell = hot[Math.floor(Math.random() * hot.length)] ?? 0;
    const ash = Math.random() < 0.38;
    particles.push({
      x: (cell % columns) * sx,
      y: Math.floor(cell / columns) * sy,
      vx: between(-7, 7),
      vy: ash ? between(8, 18) : -between(16, 38),
      age: 0,
      life: ash ? between(2.6, 4) : between(1.2, 2.3),
      radius: ash ? between(1.4, 3.2) : between(0.8, 2.1),
      ash,
    });
  }
}

function moveAndDraw(context: CanvasRenderingContext2D, particles: Particle[], step: number) {
  for (let i = particles.length - 1; i >= 0; i -= 1) {
    const p = particles[i];
    if (!p) continue;
    p.age += step;
    if (p.age >= p.life) {
      particles.splice(i, 1);
      continue;
    }
    p.x += (p.vx + 6 * Math.sin(2.1 * (p.age + i))) * step;
    p.y += p.vy * step;
    const left = 1 - p.age / p.life;
    context.fillStyle = p.ash
      ? `rgba(70, 64, 62, ${0.55 * left})`
      : `rgba(255, ${Math.round(150 + 60 * left)}, 90, ${0.85 * left})`;
    context.beginPath();
    context.arc(p.x, p.y, p.radius, 0, Math.PI * 2);
    context.fill();
  }
}
