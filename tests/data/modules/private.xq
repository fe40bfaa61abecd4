module namespace p = "urn:p";
declare private function p:hidden() { "hidden" };
declare function p:shown() { p:hidden() };
