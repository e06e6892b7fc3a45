import { createRoot } from "react-dom/client";
import { createBrowserRouter, RouterProvider } from "react-router-dom";
import { routeOfDocumentPath } from "./paths";
import { routes } from "./routes";
import "./styles/global.css";

// The host answers "/home" with home.html and starts on "index.html": read document names as routes.
const { pathname, search, hash } = window.location;
const route = routeOfDocumentPath(pathname);
if (route !== pathname)
  window.history.replaceState(window.history.state, "", `${route}${search}${hash}`);

createRoot(document.getElementById("root")!).render(
  <RouterProvider router={createBrowserRouter(routes)} />,
);
