import react from "@vitejs/plugin-react";
import { resolve } from "node:path";
import { defineConfig } from "vite";
import { hostLayoutPlugin } from "./tooling/hostLayoutPlugin";

const webRoot = __dirname;

export default defineConfig({
  root: webRoot,
  plugins: [react(), hostLayoutPlugin({ webRoot, gameDist: process.env.HEXBUSTER_GAME_DIST })],
  build: {
    outDir: resolve(webRoot, "out"),
    emptyOutDir: true,
    assetsDir: "assets",
    reportCompressedSize: false,
    // The app's document, and the play page: a document of its own outside the app frame.
    rollupOptions: {
      input: { app: resolve(webRoot, "index.html"), play: resolve(webRoot, "play/index.html") },
    },
  },
  server: {
    port: 3000,
    strictPort: true,
    // The play page bundles the game's loader from game/loader.
    fs: { allow: [webRoot, resolve(webRoot, "../game/loader")] },
    proxy: {
      "/__backend": {
        target: process.env.HEXBUSTER_BACKEND ?? "http://127.0.0.1:8787",
        rewrite: (path) => path.slice("/__backend".length),
      },
    },
  },
});
