import { pageCount } from "./paging";

interface PagerProps {
  entryCount: number;
  page: number;
  onPage: (page: number) => void;
}

export function Pager({ entryCount, page, onPage }: PagerProps) {
  const pages = Array.from({ length: pageCount(entryCount) }, (_, i) => i + 1);
  return (
    <nav className="pager" aria-label="Pages">
      {pages.map((number) => (
        <button
          key={number}
          type="button"
          className={number === page ? "pager__button pager__button--current" : "pager__button"}
          aria-current={number === page ? "page" : undefined}
          onClick={() => entryCount > 0 && onPage(number)}
        >
          {number}
        </button>
      ))}
    </nav>
  );
}
