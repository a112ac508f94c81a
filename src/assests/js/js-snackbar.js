// The toast of the pages: SnackBar({message, status, position, timeout}).
// status: "success", "error" or "info"; position: "tr", "tl", "br", "bl",
// "tc" or "bc"; timeout in milliseconds (5000 when omitted, false to keep).
// The message is shown as text.
(function () {
    var DEFAULT_TIMEOUT = 5000;
    var containers = {};

    function containerFor(position) {
        if (!containers[position] || !document.body.contains(containers[position])) {
            var container = document.createElement("div");
            container.className = "js-snackbar-container js-snackbar-container--" + position;
            document.body.appendChild(container);
            containers[position] = container;
        }
        return containers[position];
    }

    window.SnackBar = function (options) {
        options = options || {};
        var status = ["success", "error", "info"].indexOf(options.status) >= 0 ? options.status : "info";
        var position = /^(tr|tl|br|bl|tc|bc)$/.test(options.position) ? options.position : "br";
        var timeout = options.timeout === undefined ? DEFAULT_TIMEOUT : options.timeout;

        var snack = document.createElement("div");
        snack.className = "js-snackbar js-snackbar--" + status;
        snack.setAttribute("role", status === "error" ? "alert" : "status");
        var text = document.createElement("span");
        text.className = "js-snackbar__message";
        text.textContent = options.message === undefined ? "" : String(options.message);
        var close = document.createElement("button");
        close.type = "button";
        close.className = "js-snackbar__close";
        close.textContent = "\u00d7";
        snack.appendChild(text);
        snack.appendChild(close);

        var closed = false;
        function dismiss() {
            if (closed) return;
            closed = true;
            snack.classList.add("js-snackbar--leaving");
            setTimeout(function () { snack.remove(); }, 250);
        }
        close.addEventListener("click", dismiss);
        containerFor(position).appendChild(snack);
        if (timeout !== false && timeout > 0) setTimeout(dismiss, timeout);
        return { Close: dismiss };
    };
})();
