import { describe, expect, it } from "vitest";
import { emailLinkStatus } from "../emailLinks";
import { openInAppAddress, sitePage } from "./openInApp";
import { checkEmail, checkName, checkNewPassword, checkRepeat } from "./validation";

describe("sign-in forms", () => {
  it.each([
    ["", "required"],
    ["   ", "required"],
    ["ada@", "email"],
    [" ada@example.test ", null],
  ])("checks the email %j", (value, key) => {
    expect(checkEmail(value)?.key ?? null).toBe(key);
  });

  it("checks passwords, their repetition and names", () => {
    expect(checkNewPassword("123456789")).toEqual({ key: "passwordMin", values: { min: 10 } });
    expect(checkNewPassword("1234567890")).toBeNull();
    expect(checkNewPassword("x".repeat(256))?.key).toBe("passwordMax");
    expect(checkRepeat("1234567890", "1234567891")?.key).toBe("passwordMatch");
    expect(checkName(` ${"n".repeat(80)} `)).toBeNull();
    expect(checkName("n".repeat(81))?.key).toBe("nameMax");
  });

  it("builds the desktop address for mail pages only", () => {
    expect(
      openInAppAddress("quillmoor", "/reset-password", { token: "t 1", email: "a@b.c", x: "" }),
    ).toBe("quillmoor://reset-password?token=t+1&email=a%40b.c");
    expect(openInAppAddress("quillmoor", "/", {})).toBe("quillmoor://app/");
    expect(openInAppAddress("quillmoor", "/register", {})).toBeNull();
  });

  it("links the site's pages in the person's language", () => {
    expect(sitePage("https://site.example", "de-AT", "terms")).toBe(
      "https://site.example/de/terms/",
    );
    expect(sitePage("https://site.example", "en", "privacy")).toBe("https://site.example/privacy/");
  });
});

describe("mail links", () => {
  it.each([
    [{ verified: "1" }, "verified"],
    [{ verified: "expired" }, "expired"],
    [{ verified: "nope" }, "invalid"],
    [{ email_change: "1" }, "email-changed"],
    [{ email_change: "expired" }, "email-change-expired"],
    [{ email_change: "email_taken" }, "email-change-taken"],
    [{ email_change: "x" }, "email-change-invalid"],
    [{ other: "1" }, null],
  ])("%j lands on %s", (search, status) => {
    expect(emailLinkStatus(search)).toBe(status);
  });
});
