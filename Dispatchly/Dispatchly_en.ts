<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Dispatchly::ReleaseOperationProxy</name>
    <message>
        <source>CancelRelease</source>
        <translation>Cancel Release</translation>
    </message>
</context>
</TS>
