// Command-line options shared by the scripts that write test fixtures from npm packages.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const args = process.argv.slice(2);  // the script's own arguments

// The value after --name on the command line, else dflt.
export function opt(name, dflt) {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : dflt;
}

// --modules, defaulting to node_modules beside the calling script (import.meta.url).
export function modulesDir(scriptUrl) {
  return opt('--modules', path.join(path.dirname(fileURLToPath(scriptUrl)), 'node_modules'));
}
