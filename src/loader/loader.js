// Start-up cover: the game view stays hidden for the first five seconds
// while the start-up sequence runs underneath, then the cover goes.
const LOADER_COVER_MS = 5000;

function start_loader_cover() {
    const game = document.getElementById("game_div");
    if (game) game.style.display = "none";
    let elapsed = false;
    let ready = document.readyState !== "loading";
    function reveal() {
        if (!elapsed || !ready) return;
        const cover = document.getElementById("loader_wrapper");
        if (cover) cover.style.display = "none";
        if (game) game.style.display = "";
    }
    setTimeout(function () {
        elapsed = true;
        reveal();
    }, LOADER_COVER_MS);
    if (!ready)
        document.addEventListener("DOMContentLoaded", function () {
            ready = true;
            reveal();
        });
}
