import { describe, expect, it } from "vitest";
import { knownErrorCodes } from "../core/api/errors";
import { namespaces } from "../core/i18n/namespaces";
import { toolDeclarations as tools } from ".";

function repeated(values: readonly string[]): string[] {
  return values.filter((value, index) => values.indexOf(value) !== index);
}

describe("the tool list", () => {
  it("gives no id, address, float, namespace, path or error code to two owners", () => {
    const floats = tools.flatMap((tool) => tool.floats ?? []);
    expect({
      ids: repeated(tools.map((tool) => tool.id)),
      pages: repeated(tools.map((tool) => tool.page.prefix)),
      floats: repeated(floats.map((view) => view.path)),
      namespaces: repeated(namespaces),
      paths: repeated(tools.flatMap((tool) => tool.servicePaths)),
      codes: repeated(knownErrorCodes),
    }).toEqual({ ids: [], pages: [], floats: [], namespaces: [], paths: [], codes: [] });
  });

  it("addresses each tool under /tools/ by its id", () => {
    for (const tool of tools) {
      // The pocket is no tool page of its own but the inbox for all of them.
      expect(tool.page.prefix).toBe(tool.id === "pocket" ? "/pocket" : `/tools/${tool.id}`);
      expect(tool.routes.map((route) => route.path)).toContain(tool.page.prefix);
    }
  });
});
