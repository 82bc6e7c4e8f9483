"use strict";
// Only in a page whose recording reached its size limit (--replay-limit),
// after replay.js: says so above the views, and from where the playback is
// not the run's.
(() => {
  // "limitReached" is the data's last member; a text the plugin drew cannot
  // hold its unescaped quotes, so the last match is it, and the rest of the
  // (large) data need not be read again.
  const text = document.getElementById("replay-data").textContent;
  const at = text.lastIndexOf('"limitReached":');
  if (at < 0) return;
  const limit = JSON.parse(text.slice(at + '"limitReached":'.length, text.lastIndexOf("}")));
  const { frameHz, frameCount } = window.vandrelReplay;
  const when = (frame) => `${(frame / frameHz).toFixed(2)} s (frame ${frame})`;
  const parts = [`This replay reached its size limit of ${limit.limitBytes / 1e6} MB (--replay-limit).`];
  if (limit.hudHeldFrom !== null) {
    parts.push(`From ${when(limit.hudHeldFrom)} on, the plugin's new HUD drawings were not recorded: the HUD shown stays the last one recorded; the ball and the car play on.`);
  }
  if (limit.framesCut) {
    parts.push(`The recording ends at ${when(frameCount)}; the run went on, and the shots counted after that are not on this page.`);
  }
  const note = document.createElement("p");
  note.id = "limit-note";
  note.setAttribute("role", "status");
  note.style.cssText = "margin: 6px 0 0; padding: 6px 10px; border: 1px solid #d9b342; border-radius: 4px; color: #f0d67a;";
  note.textContent = parts.join(" ");
  document.querySelector("header").appendChild(note);
})();
