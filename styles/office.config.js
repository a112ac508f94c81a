// The back office's utility classes, compiled at build time into
// dist/office/css/office.css from every class name written in its pages and
// modules (written whole, never assembled from pieces).
module.exports = {
    content: {
        relative: true,
        files: ["../server/office/**/*.html", "../server/office/**/*.js"],
    },
    theme: {
        extend: {
            colors: {
                office: { ink: "#1f2937", line: "#d1d5db", accent: "#1d4ed8", danger: "#b91c1c" },
            },
        },
    },
};
