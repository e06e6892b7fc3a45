// Stands in for the play page's bridge: records what the game calls.
window.bridgeCalls = [];
export function postAchievement(id) {
  window.bridgeCalls.push(["postAchievement", id]);
}
export function updateScore(score) {
  window.bridgeCalls.push(["updateScore", score]);
}
export function endGame() {
  window.bridgeCalls.push(["endGame"]);
}
