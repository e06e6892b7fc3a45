import { Navigate } from "react-router-dom";
import { paths } from "../paths";

export function StartPath() {
  return <Navigate to={paths.login} replace />;
}
