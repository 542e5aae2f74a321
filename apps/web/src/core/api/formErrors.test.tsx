import { act, cleanup, render, screen } from "@testing-library/react";
import { useForm } from "react-hook-form";
import type { UseFormReturn } from "react-hook-form";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "./errors";
import { applyFieldErrors, hasFieldErrors, mapFieldErrors } from "./formErrors";

afterEach(() => cleanup());

const fieldMap = { email: "email", password: "password", password_confirmation: "repeat" } as const;

function invalid(status: number, fieldErrors: Record<string, string[]>) {
  return new ApiError({ status, code: "validation_failed", fieldErrors });
}

describe("field errors", () => {
  it.each([
    [invalid(422, { password: ["Too short.", "Too common."] }), [["password", "Too short."]]],
    [invalid(422, { password_confirmation: ["No match."] }), [["repeat", "No match."]]],
    [invalid(422, { token: ["Expired."], email: [] }), []],
    [invalid(400, { email: ["Taken."] }), []],
    [new Error("email"), []],
    [invalid(422, { constructor: ["Sneaky."] }), []],
  ])("%# maps to %j", (error, expected) => {
    expect(mapFieldErrors(error, fieldMap)).toEqual(expected);
    expect(hasFieldErrors(error, fieldMap)).toBe(expected.length > 0);
  });

  it("puts the first message on each field of a real form and focuses the first", () => {
    interface Values {
      email: string;
      password: string;
      repeat: string;
    }
    let form: UseFormReturn<Values> | undefined;
    const target = () => {
      if (!form) throw new Error("the form is not rendered");
      return form;
    };
    function SignUp() {
      form = useForm<Values>();
      const { errors } = form.formState;
      return (
        <form>
          <input aria-label="email" {...form.register("email")} />
          <input aria-label="password" {...form.register("password")} />
          <input aria-label="repeat" {...form.register("repeat")} />
          <p>{errors.password?.message}</p>
          <p>{errors.repeat?.message}</p>
        </form>
      );
    }
    render(<SignUp />);
    let applied = false;
    act(() => {
      applied = applyFieldErrors(
        invalid(422, { password: ["Too short."], password_confirmation: ["No match."] }),
        fieldMap,
        target(),
      );
    });
    expect(applied).toBe(true);
    expect(screen.getByText("Too short.")).toBeTruthy();
    expect(screen.getByText("No match.")).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByLabelText("password"));
    expect(form?.getFieldState("repeat").error?.type).toBe("server");

    expect(
      applyFieldErrors(new ApiError({ status: 500, code: "server_error" }), fieldMap, target()),
    ).toBe(false);
  });
});
