// The ring: a track, and from the top clockwise an arc over the share with a
// dot at its end; in state idle only the track.
import type { RingState } from "../model/phases";

const radius = 92;
const circumference = 2 * Math.PI * radius;

export function TimerRing(props: { share: number; state: RingState; children?: React.ReactNode }) {
  const share = Math.min(1, Math.max(0, props.share));
  const angle = share * 2 * Math.PI;
  const dot = { x: 100 + radius * Math.sin(angle), y: 100 - radius * Math.cos(angle) };
  return (
    <div className="qm-pomodoro-ring" data-state={props.state}>
      <svg viewBox="0 0 200 200" aria-hidden="true">
        <circle className="qm-pomodoro-ring__track" cx="100" cy="100" r={radius} strokeWidth="3" />
        {props.state !== "idle" && (
          <>
            <circle
              className="qm-pomodoro-ring__arc"
              cx="100"
              cy="100"
              r={radius}
              strokeWidth="3"
              strokeDasharray={`${share * circumference} ${circumference}`}
              transform="rotate(-90 100 100)"
            />
            <circle className="qm-pomodoro-ring__dot" cx={dot.x} cy={dot.y} r="6" />
          </>
        )}
      </svg>
      <div className="qm-pomodoro-ring__inside">{props.children}</div>
    </div>
  );
}
