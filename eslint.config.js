// ESLint over the repository's own JavaScript: the pages' modules under src/,
// the two classic scripts they load first, the host bridge, and the Node
// tests, benchmarks and tools. Layout is Prettier's (.prettierrc.json), so no
// stylistic rule is turned on here.
const js = require('@eslint/js');
const globals = require('globals');

// The vendored libraries the pages load as classic scripts before their
// modules, the host bridge, and the installation settings from config.js.
const pageGlobals = {
    $: 'readonly',
    jQuery: 'readonly',
    Swal: 'readonly',
    moment: 'readonly',
    io: 'readonly',
    SnackBar: 'readonly',
    __HOST__: 'readonly',
    API_BASE_URL: 'readonly',
    DOWNLOAD_URL: 'readonly',
    RESULTS_CHART_URL: 'readonly',
};

const commonRules = {
    'no-var': 'error',
    'prefer-const': 'error',
    eqeqeq: ['error', 'smart'],
    'no-unused-vars': ['error', { argsIgnorePattern: '^_', caughtErrors: 'none' }],
};

// The pages' classic scripts: what they declare at the top level is the
// pages' global state, read by the scripts that follow them.
const classicPageScripts = ['src/config.js', 'src/loader/loader.js'];

module.exports = [
    {
        // Vendored or copied in at build time, and build output.
        ignores: [
            'node_modules/**',
            'build/**',
            'build-*/**',
            'src/js/jquery.min.js',
            'src/js/socket.io.js',
            'src/assests/**',
            'src/css/**',
        ],
    },
    js.configs.recommended,
    {
        rules: commonRules,
    },
    {
        files: ['src/**/*.js'],
        ignores: classicPageScripts,
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'module',
            globals: { ...globals.browser, ...pageGlobals },
        },
    },
    {
        files: classicPageScripts,
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'script',
            globals: globals.browser,
        },
        rules: {
            'no-unused-vars': ['error', { vars: 'local', argsIgnorePattern: '^_', caughtErrors: 'none' }],
        },
    },
    {
        // The host appends an installation's settings to config.js as "var"
        // declarations of the same names, which only "var" allows.
        files: ['src/config.js'],
        rules: { 'no-var': 'off' },
    },
    {
        // Injected by the host into our pages' main frame, each wrapped in a
        // function of its own (so a top-level return leaves early); the relay
        // runs beside qwebchannel.js.
        files: ['host/src/bridge/*.js'],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'script',
            parserOptions: { ecmaFeatures: { globalReturn: true } },
            globals: { ...globals.browser, QWebChannel: 'readonly', qt: 'readonly' },
        },
    },
    {
        files: ['eslint.config.js', 'tests/**/*.js', 'tools/**/*.js', 'server/**/*.js', 'styles/**/*.js', '**/*.cjs'],
        languageOptions: {
            ecmaVersion: 'latest',
            sourceType: 'commonjs',
            globals: globals.node,
        },
    },
    {
        // The back office's pages: ES modules in the browser.
        files: ['server/office/**/*.js'],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'module',
            globals: globals.browser,
        },
    },
    {
        // The office's browser test hands functions to the page.
        files: ['server/tests/office/**/*.js'],
        languageOptions: {
            globals: { ...globals.node, ...globals.browser },
        },
    },
    {
        files: ['tests/**/*.mjs', 'tools/**/*.mjs', 'server/tests/**/*.mjs'],
        languageOptions: {
            ecmaVersion: 'latest',
            sourceType: 'module',
            globals: globals.node,
        },
    },
    {
        // The end-to-end tests and benchmarks hand functions to the page
        // (page.evaluate): those run in the browser, beside the page's globals.
        files: ['tests/**/*.js'],
        ignores: ['tests/web/**'],
        languageOptions: {
            globals: { ...globals.node, ...globals.browser, ...pageGlobals },
        },
    },
];
