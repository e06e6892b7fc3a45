import { useEffect } from "react";

export function NotFound() {
  useEffect(() => {
    document.title = "404: This page could not be found.";
  }, []);
  return (
    <div className="not-found">
      <h1 className="not-found__code">404</h1>
      <h2 className="not-found__text">This page could not be found.</h2>
    </div>
  );
}
