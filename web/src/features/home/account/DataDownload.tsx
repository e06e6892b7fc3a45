import { useState } from "react";
import { getAccountExport } from "../../../api/backend";
import { outcomeOf } from "../../../api/outcome";
import { messages } from "../../../messages";
import { accountFailure } from "../../../api/accountAnswers";

// The name the server's Content-Disposition gives the document too.
const fileName = "hexbuster-account.json";

/** "Download my data": the server's export of everything it holds on the player, saved as a file. */
export function DataDownload() {
  const [message, setMessage] = useState("");

  const download = async () => {
    setMessage("");
    const outcome = await outcomeOf(getAccountExport());
    if (!outcome.answered || !outcome.response.ok) {
      setMessage(accountFailure(outcome, messages.account.wrongPassword));
      return;
    }
    const document = new Blob([JSON.stringify(outcome.response.data, null, 2)], {
      type: "application/json",
    });
    const link = window.document.createElement("a");
    link.href = URL.createObjectURL(document);
    link.download = fileName;
    link.click();
    URL.revokeObjectURL(link.href);
  };

  return (
    <div className="account__part">
      <button type="button" className="account__button" onClick={() => void download()}>
        {messages.account.download}
      </button>
      <p className="account__message" role="status">
        {message}
      </p>
    </div>
  );
}
