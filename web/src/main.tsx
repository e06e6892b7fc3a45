import { createRoot } from "react-dom/client";
import { BrowserRouter, useRoutes } from "react-router-dom";
import { routeOfDocumentPath } from "./paths";
import { routes } from "./routes";
import "./styles/global.css";

// The host answers "/home" with home.html and starts on "index.html": read document names as routes.
const { pathname, search, hash } = window.location;
const route = routeOfDocumentPath(pathname);
if (route !== pathname)
  window.history.replaceState(window.history.state, "", `${route}${search}${hash}`);

// The plain router: the screens use no loaders or actions, and the data router's code would be
// most of the script that every screen, the login screen first, waits for.
function AppRoutes() {
  return useRoutes(routes);
}

createRoot(document.getElementById("root")!).render(
  <BrowserRouter>
    <AppRoutes />
  </BrowserRouter>,
);
