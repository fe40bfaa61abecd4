declare variable $input-URI external;
starts-with($input-URI, "file:///") and not(contains($input-URI, "TestSources")) and ends-with($input-URI, "/put-target.xml")
