#pragma once

// Lets screen readers find our own controls as they are meant: drop-downs named by their labels, the
// product grid's cards with their actions. Once, before the first window.
void installAccessibleInterfaces();
