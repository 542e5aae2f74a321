import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ProgressBar, RingChart } from "./charts/Progress";
import { Button } from "./controls/Button";
import { DatePicker } from "./date/DatePicker";
import { ConfirmDialog, Dialog } from "./overlays/Dialog";
import { Field } from "./controls/Field";
import { Input } from "./controls/Input";

beforeAll(() => {
  // The popover measures its anchor; jsdom has no layout observers.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("ProgressBar", () => {
  it.each([
    [120, "1", ["data-full", "data-over"], ["data-empty"]],
    [-5, "0", ["data-empty"], ["data-full", "data-over"]],
    [100, "1", ["data-full"], ["data-over", "data-empty"]],
    [40, "0.4", [], ["data-full", "data-over", "data-empty"]],
  ])("value %d of 100 fills %s", (value, scale, present, absent) => {
    render(<ProgressBar value={value} label="Savings" />);
    const bar = screen.getByRole("progressbar", { name: "Savings" });
    expect((bar.firstElementChild as HTMLElement).style.transform).toBe(`scaleX(${scale})`);
    for (const mark of present) expect(bar.hasAttribute(mark)).toBe(true);
    for (const mark of absent) expect(bar.hasAttribute(mark)).toBe(false);
  });
});

describe("RingChart", () => {
  it("shows an empty ring for max 0", () => {
    const { container } = render(<RingChart value={3} max={0} label="Habits" />);
    const ring = screen.getByRole("img", { name: "Habits" });
    expect(ring.hasAttribute("data-empty")).toBe(true);
    expect(ring.hasAttribute("data-full")).toBe(false);
    const fill = container.querySelector(".qm-ring__fill");
    expect(fill?.getAttribute("opacity")).toBe("0");
    expect(Number(fill?.getAttribute("stroke-dashoffset"))).toBeCloseTo(2 * Math.PI * 30);
  });

  it("marks full and over", () => {
    render(<RingChart value={9} max={6} label="Focus" />);
    const ring = screen.getByRole("img", { name: "Focus" });
    expect(ring.hasAttribute("data-full")).toBe(true);
    expect(ring.hasAttribute("data-over")).toBe(true);
  });
});

describe("Button", () => {
  it("ignores clicks while loading and reports busy without dropping its label", () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Button loading onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Save" });
    expect(button.getAttribute("aria-busy")).toBe("true");
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    rerender(<Button onClick={onClick}>Save</Button>);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});

describe("DatePicker", () => {
  function Picker(props: { initial: string; min?: string; max?: string; today?: string }) {
    const [value, setValue] = useState(props.initial);
    return (
      <Field label="Due">
        <DatePicker
          value={value}
          onChange={setValue}
          min={props.min}
          max={props.max}
          today={props.today ?? "2028-01-10"}
          clearable
        />
      </Field>
    );
  }

  function open() {
    const trigger = screen.getByRole("button", { name: /^Due/ });
    act(() => trigger.click());
  }

  function focusedDay(): string | null {
    return (document.activeElement as HTMLElement | null)?.getAttribute("data-date") ?? null;
  }

  it("names the trigger by its label and the shown date, in UTC", () => {
    render(<Picker initial="2028-01-31" />);
    expect(screen.getByRole("button", { name: "Due January 31, 2028" })).toBeTruthy();
  });

  it("opens on the value's day and pages months keeping or shortening the day", () => {
    render(<Picker initial="2028-01-31" />);
    open();
    expect(focusedDay()).toBe("2028-01-31");
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: "PageDown" });
    expect(focusedDay()).toBe("2028-02-29");
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: "PageUp", shiftKey: true });
    expect(focusedDay()).toBe("2027-02-28");
    expect(screen.getByText("February 2027")).toBeTruthy();
  });

  it("disables Previous month when min lies in the shown month, and chooses with a click", () => {
    render(<Picker initial="" min="2028-01-05" today="2028-01-10" />);
    open();
    expect(focusedDay()).toBe("2028-01-10");
    const previous = screen.getByRole("button", { name: "Previous month" }) as HTMLButtonElement;
    expect(previous.disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Next month" }) as HTMLButtonElement).disabled).toBe(
      false,
    );
    expect(
      (screen.getByRole("button", { name: "Tuesday, January 4, 2028" }) as HTMLButtonElement)
        .disabled,
    ).toBe(true);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: "ArrowUp" });
    expect(focusedDay()).toBe("2028-01-05");
    act(() => screen.getByRole("button", { name: "Wednesday, January 12, 2028" }).click());
    expect(screen.getByRole("button", { name: "Due January 12, 2028" })).toBeTruthy();
  });
});

describe("Field", () => {
  it("wires the control to its description and error and marks it invalid", () => {
    render(
      <Field
        label="E-mail"
        description="We never share it."
        error="Enter an e-mail address."
        required
      >
        <Input />
      </Field>,
    );
    const input = screen.getByRole("textbox", { name: "E-mail" });
    expect(input.getAttribute("aria-invalid")).toBe("true");
    expect(input.hasAttribute("required")).toBe(true);
    const described = (input.getAttribute("aria-describedby") ?? "")
      .split(" ")
      .map((id) => document.getElementById(id)?.textContent);
    expect(described).toEqual(["We never share it.", "Enter an e-mail address."]);
    expect(screen.getByRole("alert").textContent).toBe("Enter an e-mail address.");
  });
});

describe("Dialog", () => {
  it("is named by its title, described by a hidden copy without a description, and closes with Close", () => {
    const onOpenChange = vi.fn();
    render(<Dialog open onOpenChange={onOpenChange} title="Rename Topic" />);
    const dialog = screen.getByRole("dialog", { name: "Rename Topic" });
    const description = document.getElementById(dialog.getAttribute("aria-describedby") ?? "");
    expect(description?.textContent).toBe("Rename Topic");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it("offers Cancel and the confirming action", () => {
    const onConfirm = vi.fn();
    const onOpenChange = vi.fn();
    render(
      <ConfirmDialog
        open
        onOpenChange={onOpenChange}
        title="Delete this habit?"
        confirmLabel="Delete"
        tone="danger"
        onConfirm={onConfirm}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});
