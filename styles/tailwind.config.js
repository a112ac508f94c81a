// The pages' utility classes, compiled at build time into the file set's
// css/tailwind.css from every class name written in the pages and scripts
// (written whole, never assembled from pieces), with the game screen's
// colour theme.
module.exports = {
    content: {
        relative: true,
        files: ["../src/**/*.html", "../src/**/*.js"],
    },
    theme: {
        extend: {
            colors: {
                clifford: "#da373d",
                gold: "#FFD700",
                custom_grey: "#34495e",
                custom_darkgrey: "#2c3e50",
            },
            backgroundImage: {
                "green-gradient": "linear-gradient(90deg, #5ace01, #6fff00, #5ace01)",
                "red-gradient": "linear-gradient(90deg, #c0392b, #e74c3c, #c0392b)",
                "mint-gradient": "linear-gradient(90deg, #01c358, #0cf977, #01c358)",
                "white-gradient": "linear-gradient(45deg, #ffffff, #fbfbfb)",
                "new-green-gradient": "linear-gradient(90deg, #52af06, #a4f962, #52af06)",
                "button-gradient": "linear-gradient(90deg, #dddddd, #ffffff, #dddddd)",
                "second-row-gradient": "linear-gradient(0deg, #d4e7d4, #ecfaec, #d4e7d4)",
                "nav-gradient": "linear-gradient(0deg, #2c3e50, #34495e, #2c3e50)",
            },
            backgroundColor: {
                ecfaec: "#ecfaec",
                dark: "#1a1a1a",
                "custom-grey": "#34495e",
                "custom-darkgrey": "#2c3e50",
            },
        },
    },
    plugins: [
        function ({ addComponents }) {
            addComponents({
                ".scrollbar-hide": {
                    "-ms-overflow-style": "none",
                    "scrollbar-width": "none",
                    "&::-webkit-scrollbar": { display: "none" },
                },
            });
        },
    ],
};
