import { existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Plugin } from "vite";
import { contentTypeByName } from "../../common/page_rules/content_type_by_name.mjs";
import { gameModuleFile, generatedFiles, layOutGeneratedFiles } from "./playPageLayout";
import { writeRouteDocuments } from "./routeDocuments";

interface Options {
  webRoot: string;
  gameDist: string | undefined;
}

/**
 * Shapes the output the way the desktop host serves it: one document per route, the generated files
 * and the game module beside the play page. In the dev server it serves the same generated files and
 * module, and injects the test shim that stands in for the host.
 */
export function hostLayoutPlugin({ webRoot, gameDist }: Options): Plugin[] {
  const outDir = resolve(webRoot, "out");
  const devGameDist = gameDist ?? resolve(webRoot, "../build/wasm/game/dist");
  const build: Plugin = {
    name: "hexbuster-host-layout",
    apply: "build",
    closeBundle() {
      writeRouteDocuments(outDir);
      layOutGeneratedFiles(outDir, gameDist);
    },
  };
  const serve: Plugin = {
    name: "hexbuster-dev-host",
    apply: "serve",
    configureServer(server) {
      const generated = generatedFiles();
      const gameFile = join(devGameDist, gameModuleFile);
      server.middlewares.use((request, response, next) => {
        const path = (request.url ?? "").split("?", 1)[0];
        const body =
          generated[path]?.() ??
          (path === `/play/${gameModuleFile}` && existsSync(gameFile)
            ? readFileSync(gameFile)
            : undefined);
        if (body === undefined) return next();
        response.setHeader("Content-Type", contentTypeByName(path));
        response.end(body);
      });
    },
    transformIndexHtml: {
      order: "pre",
      // Outside the host nothing provides window.host; the shim stands in for it in dev only.
      handler: () => [
        { tag: "script", attrs: { src: "/tests/shim/host-shim.js" }, injectTo: "head-prepend" },
      ],
    },
  };
  return [build, serve];
}
