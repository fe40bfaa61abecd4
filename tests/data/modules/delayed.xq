module namespace dm = "urn:delayed";

declare function dm:one($a) { $a };
declare private function dm:quoted() {
  "say ""hi"""
};
