// The test shim as one classic script (host-shim.js), run before the page's own scripts.
import { installHostShim } from "./installHostShim";

installHostShim(window);
