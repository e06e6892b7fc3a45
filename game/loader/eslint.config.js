// The loader is bundled and type-checked by the web workspace, so it is linted by the same rules;
// ESLint looks for its config beside the files it lints, hence this pointer.
export { default } from "../../web/eslint.config.js";
