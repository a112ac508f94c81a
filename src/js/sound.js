// Sound effects and speech of the game screen, both silenced by the sound
// switch. Sounds are "./assests/sounds/<name>.mp3"; every call has a player
// of its own, so sounds overlap. Speech queues and is never cancelled.

let sound_on = localStorage.getItem("sound_on") !== "off";

export function is_sound_on() {
    return sound_on;
}

// The switch, kept for the next start.
export function set_sound_on(on) {
    sound_on = on;
    localStorage.setItem("sound_on", on ? "on" : "off");
}

export function play_sound(sound) {
    if (!sound_on) return;
    const player = new Audio("./assests/sounds/" + sound + ".mp3");
    const started = player.play();
    if (started && started.catch) started.catch((error) => console.warn("sound " + sound + " not played:", error));
}

// The web engine's own synthesis where it has voices; the host's otherwise.
export function speak(text) {
    if (!sound_on) return;
    if (window.speechSynthesis && window.speechSynthesis.getVoices().length > 0) {
        const utterance = new SpeechSynthesisUtterance(String(text));
        utterance.lang = "en-IN";
        window.speechSynthesis.speak(utterance);
        return;
    }
    __HOST__.speech.say(String(text)).catch((error) => console.warn("speech failed:", error));
}
