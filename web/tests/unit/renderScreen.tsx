import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { AppStateContext } from "../../src/app/AppState";

/**
 * Renders a screen of the app frame at `path` (its query, if any, handed to the screen), with a
 * marker page standing in for every other path.
 */
export function renderScreen(path: string, screen: ReactElement) {
  return render(
    <AppStateContext.Provider
      value={{ appState: { appStarted: true }, setAppState: () => undefined }}
    >
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path={path.split("?")[0]} element={screen} />
          <Route path="*" element={<p>moved away</p>} />
        </Routes>
      </MemoryRouter>
    </AppStateContext.Provider>,
  );
}
