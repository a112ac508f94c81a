// The page fragments of the file set (a chart's page under charts/, an
// account page under info_pages/) and the places on screen that show one
// at a time.

// The fragment at `path` as HTML text when it is what `is_page` expects
// (a path the file set does not hold comes back as the start page), or
// null; a failed request is null too, and the console says why.
export function fetch_fragment(path, is_page) {
    return Promise.resolve($.ajax({ url: path, dataType: "html", cache: true })).then(
        (html) => {
            if (is_page($($.parseHTML(String(html))))) return String(html);
            console.warn("no page fragment at " + path);
            return null;
        },
        (failure) => {
            console.warn("page fragment " + path + " not loaded:", failure && failure.statusText);
            return null;
        },
    );
}

// A place that shows one fragment at a time: of the pages asked for, only
// the one asked for last is put on screen, so a slow answer to an earlier
// press never replaces what was chosen after it. `show(page, put)`: page is
// the page or a promise of it; put(page) runs once it is in, if still last.
export function fragment_place() {
    let last_asked = 0;
    return function show(page, put) {
        const asked = ++last_asked;
        return Promise.resolve(page).then((shown) => {
            if (asked === last_asked) put(shown);
        });
    };
}
