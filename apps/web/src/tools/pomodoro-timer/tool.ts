import type { ToolDeclaration } from "../declaration";

/**
 * The steps of the focus timer's tour (`pomodoro_timer`) and the `data-tour`
 * names they point at; the plan step's task is done once a timer is stored.
 */
export const pomodoroTourSteps = [
  { id: "timer", target: "timer" },
  { id: "plan", target: "plan", task: "plan" },
  { id: "ring", target: "timer" },
  { id: "float", target: "float" },
  { id: "finish" },
] as const;

export const pomodoroTimerTool = {
  id: "pomodoro-timer",
  routes: [
    {
      path: "/tools/pomodoro-timer",
      page: () =>
        import("./PomodoroTimerPage").then((module) => ({ default: module.PomodoroTimerPage })),
    },
  ],
  page: { key: "pomodoroTimer", prefix: "/tools/pomodoro-timer", width: "standard" },
  // Its words live in the study log's namespace: the timer writes the log.
  servicePaths: [],
  feed: [],
  errorCodes: [],
  floats: [
    {
      path: "/pomodoro",
      page: () =>
        import("./FloatPomodoroPage").then((module) => ({ default: module.FloatPomodoroPage })),
    },
  ],
} as const satisfies ToolDeclaration;
