# Web libraries of the pages: "path in the file set=path under node_modules".
# The versions are pinned in package.json; the files are copied at build time.
set(VANTORIA_WEB_LIBRARY_FILES
  "js/jquery.min.js=jquery/dist/jquery.min.js"
  "js/socket.io.js=socket.io-client/dist/socket.io.min.js"
  "assests/js/jquery-ui.min.js=jquery-ui-dist/jquery-ui.min.js"
  "assests/css/jquery-ui.min.css=jquery-ui-dist/jquery-ui.min.css"
  "assests/css/images/ui-icons_444444_256x240.png=jquery-ui-dist/images/ui-icons_444444_256x240.png"
  "assests/css/images/ui-icons_555555_256x240.png=jquery-ui-dist/images/ui-icons_555555_256x240.png"
  "assests/css/images/ui-icons_777620_256x240.png=jquery-ui-dist/images/ui-icons_777620_256x240.png"
  "assests/css/images/ui-icons_777777_256x240.png=jquery-ui-dist/images/ui-icons_777777_256x240.png"
  "assests/css/images/ui-icons_cc0000_256x240.png=jquery-ui-dist/images/ui-icons_cc0000_256x240.png"
  "assests/css/images/ui-icons_ffffff_256x240.png=jquery-ui-dist/images/ui-icons_ffffff_256x240.png"
  "assests/js/moment.min.js=moment/min/moment.min.js"
  "assests/js/daterangepicker.min.js=daterangepicker/daterangepicker.js"
  "assests/css/daterangepicker.css=daterangepicker/daterangepicker.css"
  "assests/js/jquery.dataTables.min.js=datatables.net/js/jquery.dataTables.min.js"
  "assests/css/jquery.dataTables.min.css=datatables.net-dt/css/jquery.dataTables.min.css"
  "assests/js/sweetalert2.all.min.js=sweetalert2/dist/sweetalert2.all.min.js"
  "fonts/noto-sans-latin-400.woff2=@fontsource/noto-sans/files/noto-sans-latin-400-normal.woff2"
  "fonts/noto-sans-latin-ext-400.woff2=@fontsource/noto-sans/files/noto-sans-latin-ext-400-normal.woff2"
  "fonts/noto-sans-latin-700.woff2=@fontsource/noto-sans/files/noto-sans-latin-700-normal.woff2"
  "fonts/noto-sans-latin-ext-700.woff2=@fontsource/noto-sans/files/noto-sans-latin-ext-700-normal.woff2"
)

# The pages' utility classes: compiled at build time from every class name in
# the pages and scripts by the Tailwind command line (tailwindcss in
# package.json), served as one style sheet.
set(VANTORIA_TAILWIND_CONFIG "${CMAKE_CURRENT_LIST_DIR}/../styles/tailwind.config.js")
set(VANTORIA_TAILWIND_INPUT "${CMAKE_CURRENT_LIST_DIR}/../styles/tailwind.css")
set(VANTORIA_COMPILED_STYLES "css/tailwind.css")
