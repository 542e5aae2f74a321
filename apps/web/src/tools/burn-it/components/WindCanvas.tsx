// The wind over the urn, drawn frame by frame until the last speck is gone.
import { useEffect, useRef } from "react";
import { speckOpacity, windMs, windOver, windStep, type Speck } from "../model/wind";

export function WindCanvas({ onDone }: { onDone: () => void }) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  }, [onDone]);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) {
      done.current();
      return;
    }
    const width = (canvas.width = canvas.clientWidth || 1);
    const height = (canvas.height = canvas.clientHeight || 1);
    const specks: Speck[] = [];
    const began = performance.now();
    let last = began;
    let frame = 0;
    const draw = (now: number) => {
      const step = Math.min(50, now - last) / 1000;
      last = now;
      const elapsed = now - began;
      windStep(specks, elapsed, step, width, height);
      context.clearRect(0, 0, width, height);
      for (const speck of specks) {
        context.fillStyle = `rgba(${speck.shade}, ${speck.shade}, ${speck.shade}, ${speckOpacity(speck)})`;
        context.beginPath();
        context.arc(speck.x, speck.y, speck.radius, 0, Math.PI * 2);
        context.fill();
      }
      // However slowly frames come, the wind is over once the last speck could have gone.
      if (windOver(elapsed, specks) || elapsed > windMs + 4000) {
        done.current();
        return;
      }
      frame = requestAnimationFrame(draw);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, []);

  return <canvas ref={canvasRef} className="qm-burn-wind" aria-hidden="true" />;
}
